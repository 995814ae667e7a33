#include "settings/ui/settings_dialog.h"

#include "app/app_context.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace flowrig {

SettingsDialog::SettingsDialog(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx)
{
    setObjectName("processtime");
    setWindowTitle("Process Settings");
    setAttribute(Qt::WA_DeleteOnClose);

    auto* form = new QFormLayout;
    protime_ = new QLineEdit("1");
    protime_->setObjectName("protime");
    time_interval_ = new QLineEdit("0");
    time_interval_->setObjectName("time_interval");
    file_name_dir_ = new QLineEdit("c:\\data.dat");
    file_name_dir_->setObjectName("file_name_dir");
    grid_dec_ = new QComboBox;
    grid_dec_->setObjectName("grid_dec");
    grid_dec_->setEditable(true);
    grid_dec_->addItems({".00", ".000", ".0000", ".00000", ".000000"});
    grid_dec_->setEditText("00");
    form->addRow("Process Time (minute) :", protime_);
    form->addRow("Capture results intervals (seconds):", time_interval_);
    form->addRow("File Directory and name to save data", file_name_dir_);
    form->addRow("Decimal placings", grid_dec_);

    default_set_ = new QCheckBox("Save as default");
    default_set_->setObjectName("default_set");

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(default_set_);
}

void SettingsDialog::load_settings_dialog()
{
    const SettingsTable& t = ctx_.settings;
    protime_->setText(QString::fromStdString(t.at(1, 0).text()));
    time_interval_->setText(QString::fromStdString(t.at(1, 1).text()));
    file_name_dir_->setText(QString::fromStdString(t.at(2, 2).text()));
    grid_dec_->setEditText(QString::fromStdString(t.at(0, 4).text()));
    const Cell& save = t.at(1, 4);
    default_set_->setChecked(!save.is_empty() && save.leading_number() == 1);
}

} // namespace flowrig
