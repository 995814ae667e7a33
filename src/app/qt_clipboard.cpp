/*
 * Puts text, PNG pictures and data of any MIME type on the system clipboard through
 * QGuiApplication's single QClipboard, and reads text and typed data back as std::string.
 */
#include "app/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QString>

namespace flowrig {

std::string QtClipboard::text() { return QGuiApplication::clipboard()->text().toStdString(); }

void QtClipboard::set_text(const std::string& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QString::fromStdString(text));
}

// A string that does not decode as PNG leaves the clipboard as it was and raises no error.
void QtClipboard::set_png(const std::string& png)
{
    QImage image = QImage::fromData(reinterpret_cast<const uchar*>(png.data()),
                                    static_cast<int>(png.size()), "PNG");
    if (!image.isNull())
        QGuiApplication::clipboard()->setImage(image);
}

// Returns an empty string both when the type is absent and when its data is empty, so callers
// cannot tell the two apart.
std::string QtClipboard::data(std::string_view type)
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    const QString format = QString::fromUtf8(type.data(), qsizetype(type.size()));
    if (!mime || !mime->hasFormat(format))
        return {};
    return mime->data(format).toStdString();
}

void QtClipboard::set_data(std::string_view type, const std::string& bytes)
{
    // The clipboard takes ownership of the QMimeData, so it is not deleted here.
    auto* mime = new QMimeData;
    mime->setData(QString::fromUtf8(type.data(), qsizetype(type.size())),
                  QByteArray(bytes.data(), qsizetype(bytes.size())));
    QGuiApplication::clipboard()->setMimeData(mime);
}

} // namespace flowrig
