/*
 * Provides the program's message boxes, file and font choosers and clock with Qt widgets.
 * make_message_box builds a modal box for an icon and a button set, and QtMessages::show runs that
 * box over the active window and maps the pressed button to a MsgAnswer. The file chooser turns
 * each FileFilter into a Qt name filter through filter_names, and returns the chosen path, or
 * nothing on cancel.
 */
#include "app/qt_services.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTime>

namespace flowrig {

namespace {

// Converts a UTF-8 view by its length, so the view needs no terminating zero.
QString q(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QStringList filter_names(const std::vector<FileFilter>& filters)
{
    // Qt reads an entry's patterns from its last parentheses. Each entry gets its own
    // pattern there, and the dialog hides that part, so the caption shows as written
    // while the pattern filters: "All Files (*.*)" lists files without a dot as well.
    QStringList names;
    for (const FileFilter& f : filters)
        names << q(f.description) + " (" + q(f.pattern) + ")";
    return names;
}

// A Yes/No question has no cancel: Esc and the close box leave it standing until one
// of the two is chosen.
class QuestionBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // Esc, or whatever key the platform maps to Cancel, is accepted and dropped, so QMessageBox
    // never turns it into a rejection.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    // The close box is refused until a button has been clicked; after that the close goes through.
    void closeEvent(QCloseEvent* event) override
    {
        if (!clickedButton()) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }
};

} // namespace

std::unique_ptr<QMessageBox> make_message_box(std::string_view text, std::string_view title,
                                              MsgIcon icon, MsgButtons buttons, QWidget* parent)
{
    // Only a Yes/No box uses QuestionBox; an OK box keeps QMessageBox's own Esc and close
    // handling.
    std::unique_ptr<QMessageBox> box = buttons == MsgButtons::YesNo
                                           ? std::make_unique<QuestionBox>(parent)
                                           : std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(q(title));
    box->setText(q(text));
    switch (icon) {
    case MsgIcon::None: box->setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box->setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box->setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box->setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box->setIcon(QMessageBox::Question); break;
    }
    if (buttons == MsgButtons::YesNo) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Yes is the default button, so Enter answers Yes.
        box->setDefaultButton(QMessageBox::Yes);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
    }
    return box;
}

void set_name_filters(QFileDialog& dialog, const std::vector<FileFilter>& filters)
{
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filter_names(filters));
}

MsgAnswer QtMessages::show(std::string_view text, std::string_view title, MsgIcon icon,
                           MsgButtons buttons)
{
    std::unique_ptr<QMessageBox> box =
        make_message_box(text, title, icon, buttons, QApplication::activeWindow());
    // exec blocks until the box closes and returns the standard button that was pressed. Any
    // result other than Yes reads as No, and a box with only OK always gives Ok.
    const int answer = box->exec();
    if (buttons == MsgButtons::YesNo)
        return answer == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
    return MsgAnswer::Ok;
}

WallTime QtClock::wall_time()
{
    QTime t = QTime::currentTime();
    return {t.hour(), t.minute(), t.second()};
}

// Converts nanoseconds to seconds: 1 500 000 000 ns gives 1.5.
double QtClock::monotonic_seconds() { return static_cast<double>(timer_.nsecsElapsed()) / 1e9; }

std::optional<std::string> QtFileChooser::open_file_name(const std::vector<FileFilter>& filters,
                                                         int selected_filter)
{
    QStringList names = filter_names(filters);
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    set_name_filters(dialog, filters);
    // An index outside the list leaves the dialog's own choice. The names and the dialog's filters
    // both come from filter_names, so the string matches.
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
    set_name_filters(dialog, filters);
    dialog.setDefaultSuffix(q(default_extension));
    // With DontConfirmOverwrite off, the dialog asks before it replaces an existing file;
    // setDefaultSuffix adds the extension when the typed name has none.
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
    // A size of zero or less starts the dialog at 8.25 points.
    initial.setPointSizeF(current.size > 0 ? current.size : 8.25);
    bool ok = false;
    QFont f = QFontDialog::getFont(&ok, initial, parent_);
    // On cancel the result is nothing, not the initial font.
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
