#pragma once

#include "model/services.h"

#include <QElapsedTimer>

#include <memory>

class QFileDialog;
class QMessageBox;
class QWidget;

namespace flowrig {

// The box QtMessages shows, not yet shown.
std::unique_ptr<QMessageBox> make_message_box(std::string_view text, std::string_view title,
                                              MsgIcon icon, MsgButtons buttons,
                                              QWidget* parent = nullptr);
// The file dialog's list of filters, captions as given.
void set_name_filters(QFileDialog& dialog, const std::vector<FileFilter>& filters);

// Message boxes as QMessageBox, modal over the active window.
class QtMessages : public Messages {
public:
    MsgAnswer show(std::string_view text, std::string_view title, MsgIcon icon,
                   MsgButtons buttons) override;
};

// The local wall clock and a monotonic clock from program start.
class QtClock : public Clock {
public:
    QtClock() { timer_.start(); }
    WallTime wall_time() override;
    double monotonic_seconds() override;

private:
    QElapsedTimer timer_;
};

// QFileDialog and QFontDialog.
class QtFileChooser : public FileChooser {
public:
    explicit QtFileChooser(QWidget* parent = nullptr) : parent_(parent) {}
    void set_parent(QWidget* parent) { parent_ = parent; }
    std::optional<std::string> open_file_name(const std::vector<FileFilter>& filters,
                                              int selected_filter) override;
    std::optional<std::string> save_file_name(const std::vector<FileFilter>& filters,
                                              std::string_view default_extension) override;
    std::optional<FontChoice> choose_font(const FontChoice& current) override;

private:
    QWidget* parent_;
};

} // namespace flowrig
