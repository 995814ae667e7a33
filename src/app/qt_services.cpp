#include "app/qt_services.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QTime>

namespace flowrig {

namespace {

QString q(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString filter_text(const std::vector<FileFilter>& filters, int index)
{
    const FileFilter& f = filters[static_cast<size_t>(index)];
    // Qt reads the patterns from the last parentheses of an entry, so keep the
    // description as shown and add the pattern where the description lacks it.
    QString d = q(f.description);
    if (!d.contains(q(f.pattern)))
        d += " (" + q(f.pattern) + ")";
    return d;
}

QStringList filter_names(const std::vector<FileFilter>& filters)
{
    QStringList names;
    for (size_t i = 0; i < filters.size(); ++i)
        names << filter_text(filters, static_cast<int>(i));
    return names;
}

} // namespace

MsgAnswer QtMessages::show(std::string_view text, std::string_view title, MsgIcon icon,
                           MsgButtons buttons)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(q(title));
    box.setText(q(text));
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    if (buttons == MsgButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
    }
    if (buttons == MsgButtons::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        switch (box.exec()) {
        case QMessageBox::Yes: return MsgAnswer::Yes;
        case QMessageBox::No: return MsgAnswer::No;
        default: return MsgAnswer::Cancel;
        }
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MsgAnswer::Ok;
}

WallTime QtClock::wall_time()
{
    QTime t = QTime::currentTime();
    return {t.hour(), t.minute(), t.second()};
}

double QtClock::monotonic_seconds() { return static_cast<double>(timer_.nsecsElapsed()) / 1e9; }

std::optional<std::string> QtFileChooser::open_file_name(const std::vector<FileFilter>& filters,
                                                         int selected_filter)
{
    QStringList names = filter_names(filters);
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(names);
    if (selected_filter >= 0 && selected_filter < names.size())
        dialog.selectNameFilter(names[selected_filter]);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    QString name = dialog.selectedFiles().first();
    if (name.isEmpty())
        return std::nullopt;
    return name.toStdString();
}

std::optional<std::string> QtFileChooser::save_file_name(const std::vector<FileFilter>& filters,
                                                         std::string_view default_extension)
{
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filter_names(filters));
    dialog.setDefaultSuffix(q(default_extension));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    QString name = dialog.selectedFiles().first();
    if (name.isEmpty())
        return std::nullopt;
    return name.toStdString();
}

std::optional<FontChoice> QtFileChooser::choose_font(const FontChoice& current)
{
    QFont initial(q(current.name));
    initial.setBold(current.bold);
    initial.setItalic(current.italic);
    initial.setPointSizeF(current.size > 0 ? current.size : 8.25);
    bool ok = false;
    QFont f = QFontDialog::getFont(&ok, initial, parent_);
    if (!ok)
        return std::nullopt;
    FontChoice c;
    c.name = f.family().toStdString();
    c.bold = f.bold();
    c.italic = f.italic();
    c.size = f.pointSizeF();
    return c;
}

} // namespace flowrig
