#include "about/splash_window.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace flowrig {

SplashWindow::SplashWindow(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName("flowrigsl");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* frame = new QFrame(this);
    frame->setObjectName("Frame1");
    frame->setFrameShape(QFrame::Box);
    auto* name = new QLabel("Flowrig", frame);
    name->setObjectName("lblProductName");
    QFont f = name->font();
    f.setPointSize(f.pointSize() * 2);
    f.setBold(true);
    name->setFont(f);
    auto* version = new QLabel("Version 2.0.0", frame);
    version->setObjectName("lblVersion");
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(name);
    inner->addWidget(version);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame);
}

void SplashWindow::keyPressEvent(QKeyEvent*) { close(); }
void SplashWindow::mousePressEvent(QMouseEvent*) { close(); }

} // namespace flowrig
