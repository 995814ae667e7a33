/*
 * Builds the frameless splash window: a boxed frame with the 96-pixel icon, the title at twice the
 * font size in bold, the version and the contact lines. The window has a fixed size and is centred
 * on its screen when shown. It takes the focus, so any key or mouse press closes it, and because
 * it deletes itself on close, it frees itself as well.
 */
#include "about/splash_window.h"

#include "about/application_icon.h"
#include "about/version.h"
#include "model/services.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace flowrig {

SplashWindow::SplashWindow(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName("flowrigsl");
    // close() also destroys the window, so a pointer to it must not be used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* frame = new QFrame(this);
    frame->setObjectName("Frame1");
    frame->setFrameShape(QFrame::Box);

    auto* logo = new QLabel(frame);
    logo->setObjectName("imgLogo");
    logo->setPixmap(application_icon().pixmap(QSize(96, 96)));
    logo->setAlignment(Qt::AlignCenter);

    auto* name = new QLabel(kAppTitle, frame);
    name->setObjectName("lblProductName");
    QFont f = name->font();
    f.setPointSizeF(f.pointSizeF() * 2);
    f.setBold(true);
    name->setFont(f);
    auto* version = new QLabel(QString::fromStdString(version_text()), frame);
    version->setObjectName("lblVersion");

    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(version);
    texts->addSpacing(12);
    int n = 0;
    for (const char* line : kContactLines) {
        auto* l = new QLabel(line, frame);
        l->setObjectName(QString("lblContact%1").arg(n++));
        texts->addWidget(l);
    }
    // The stretch keeps the texts at the top when the logo is taller than they are.
    texts->addStretch(1);

    auto* inner = new QHBoxLayout(frame);
    inner->setContentsMargins(16, 16, 16, 16);
    inner->setSpacing(16);
    inner->addWidget(logo);
    inner->addLayout(texts, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(frame);
    outer->setSizeConstraint(QLayout::SetFixedSize);
}

void SplashWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    // The window takes the focus so that key presses reach keyPressEvent.
    setFocus();
}

// Every key comes to the window itself, whichever label has the focus, and closes it.
void SplashWindow::keyPressEvent(QKeyEvent*) { close(); }
// A click on the frame or its labels reaches the window, which closes.
void SplashWindow::mousePressEvent(QMouseEvent*) { close(); }

} // namespace flowrig
