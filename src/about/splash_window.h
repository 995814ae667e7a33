#pragma once

#include <QDialog>

namespace flowrig {

// `flowrigsl`: the start-up splash window with the logo, the product name, the
// version and the contact lines. Any key or a click closes it.
class SplashWindow : public QDialog {
    Q_OBJECT

public:
    explicit SplashWindow(QWidget* parent = nullptr);

protected:
    void keyPressEvent(class QKeyEvent* event) override;
    void mousePressEvent(class QMouseEvent* event) override;
    void showEvent(class QShowEvent* event) override;
};

} // namespace flowrig
