/*
 * Builds the fixed-size About dialog: the icon, a title at 1.5 times the font size in bold, the
 * version, a description, mouse-selectable contact lines, an etched rule made of two one-pixel
 * frames, and OK and System Info buttons. The dialog is centred on its screen each time it is
 * shown. System Info asks the SystemLookup to start the system information tool and shows
 * kSystemInfoUnavailable through Messages when it cannot.
 */
#include "about/about_box.h"

#include "about/application_icon.h"
#include "about/system_info.h"
#include "about/version.h"
#include "model/services.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace flowrig {

AboutBox::AboutBox(SystemLookup& lookup, Messages& messages, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      lookup_(lookup), messages_(messages)
{
    setObjectName("flowrigfrmAbout");
    setWindowTitle(QString("About ") + kAppTitle);

    auto* icon = new QLabel(this);
    icon->setObjectName("picIcon");
    icon->setPixmap(application_icon().pixmap(QSize(48, 48)));
    icon->setAlignment(Qt::AlignTop);

    auto* title = new QLabel(kAppTitle, this);
    title->setObjectName("lblTitle");
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    title->setFont(big);
    auto* version = new QLabel(QString::fromStdString(version_text()), this);
    version->setObjectName("lblVersion");
    auto* description = new QLabel("Flowrig", this);
    description->setObjectName("lblDescription");

    auto* texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(version);
    texts->addWidget(description);
    int n = 0;
    for (const char* line : kContactLines) {
        auto* l = new QLabel(line, this);
        l->setObjectName(QString("lblContact%1").arg(n++));
        // The contact lines can be selected with the mouse so their text can be copied.
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        texts->addWidget(l);
    }
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(texts, 1);

    // A grey and a white rule make the etched line above the buttons.
    auto rule = [this](const char* name, QColor colour) {
        auto* line = new QFrame(this);
        line->setObjectName(name);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        line->setFixedHeight(1);
        line->setStyleSheet(QString("color: %1; background: %1").arg(colour.name()));
        return line;
    };

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    ok->setDefault(true);
    auto* sysinfo = new QPushButton("&System Info...", this);
    sysinfo->setObjectName("cmdSysInfo");
    // With auto-default off, focus on System Info does not take Enter away from OK.
    sysinfo->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(sysinfo);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addSpacing(8);
    outer->addWidget(rule("lineGrey", QColor(128, 128, 128)));
    // Spacing is a property of the whole layout, so the two rules touch and the only gaps are the
    // explicit 8-pixel spacings.
    outer->setSpacing(0);
    outer->addWidget(rule("lineWhite", Qt::white));
    outer->addSpacing(8);
    outer->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // Escape (reject) and Enter (the default button) both close the box like OK.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(sysinfo, &QPushButton::clicked, this, &AboutBox::system_info);
}

void AboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centring comes after the base showEvent so the window's size is known; screen() can be null,
    // and then the position is left as it is.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void AboutBox::system_info()
{
    if (!start_system_info(lookup_))
        messages_.plain(kSystemInfoUnavailable);
}

} // namespace flowrig
