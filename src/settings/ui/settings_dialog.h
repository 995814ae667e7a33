#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace flowrig {

struct AppContext;

// "Process Settings" (`processtime`): process time, capture interval, results data
// file, grid size and decimals, colours and lines, text labels.
class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    explicit SettingsDialog(AppContext& ctx, QWidget* parent = nullptr);

    // `load_settings_dialog`: refill the fields from the settings table.
    void load_settings_dialog();

    QLineEdit* process_time_field() const { return protime_; }
    QComboBox* decimals_box() const { return grid_dec_; }
    QCheckBox* save_default_box() const { return default_set_; }

private:
    AppContext& ctx_;
    QLineEdit* protime_ = nullptr;
    QLineEdit* time_interval_ = nullptr;
    QLineEdit* file_name_dir_ = nullptr;
    QComboBox* grid_dec_ = nullptr;
    QCheckBox* default_set_ = nullptr;
};

} // namespace flowrig
