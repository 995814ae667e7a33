#include "app/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace flowrig {

std::string QtClipboard::text() { return QGuiApplication::clipboard()->text().toStdString(); }

void QtClipboard::set_text(const std::string& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QString::fromStdString(text));
}

} // namespace flowrig
