#pragma once

#include <QDialog>

namespace flowrig {

class Messages;
class SystemLookup;

// `flowrigfrmAbout`: title, version, contact lines, OK and System Info.
class AboutBox : public QDialog {
    Q_OBJECT

public:
    AboutBox(SystemLookup& lookup, Messages& messages, QWidget* parent = nullptr);

    // "&System Info...": start the system information tool, or say it is unavailable.
    void system_info();

protected:
    void showEvent(QShowEvent* event) override;

private:
    SystemLookup& lookup_;
    Messages& messages_;
};

} // namespace flowrig
