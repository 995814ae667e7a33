#pragma once

// Helpers for the property dialog tests: a message seam that records boxes, and
// user-like actions on the dialogs' widgets.

#include "dialogs/property_dialog.h"
#include "dialogs/property_dialogs.h"
#include "editor/design_editor.h"
#include "support/fake_services.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace flowrig::testing {

using fakes::RecordingMessages;
using Box = RecordingMessages::Box;

// The design editor, a stand-in main window and the five dialogs, with redraws (the
// editor's news of a changed design) counted. Every item is placed, with anchors
// that tell items apart: x = 1000 + slot, y = 2000 + slot.
struct DialogBench {
    RecordingMessages messages;
    // The boxes go to `messages` unless a test hands another seam.
    struct Relay : Messages {
        Messages* to;
        explicit Relay(Messages* target) : to(target) {}
        MsgAnswer show(std::string_view text, std::string_view title, MsgIcon icon,
                       MsgButtons buttons) override
        {
            return to->show(text, title, icon, buttons);
        }
    } relay{&messages};
    void use_messages(Messages& other) { relay.to = &other; }
    struct NoPictures : ItemBoxes {
        BoxSize icon_box(Kind) override { return {630, 630}; }
        BoxSize label_box(const LabelStyle&) override { return {600, 300}; }
        double twips_per_pixel() const override { return 15; }
    } pictures;
    DesignEditor editor{relay, pictures};
    QWidget window;
    std::unique_ptr<PropertyDialogs> dialogs;
    int redraws = 0;

    DialogBench()
    {
        auto count = [this] { ++redraws; };
        QObject::connect(&editor, &DesignEditor::items_changed, count);
        QObject::connect(&editor, &DesignEditor::labels_changed, count);
        QObject::connect(&editor, &DesignEditor::shapes_changed, count);
        dialogs = std::make_unique<PropertyDialogs>(editor, relay, &window);
        Flowsheet sheet = editor.sheet();
        for (int s = 0; s < kSlotCount; ++s) {
            sheet.at(attr::kAnchorX, s) = Cell(1000.0 + s);
            sheet.at(attr::kAnchorY, s) = Cell(2000.0 + s);
            sheet.item_places[static_cast<size_t>(s)] = {true, 60, 2100};
        }
        editor.load_design(sheet);
    }

    PropertyDialog* open(Kind kind, int index)
    {
        dialogs->open_property_dialog(kind, index, Qt::RightButton);
        return dialogs->dialog(kind);
    }
    const Flowsheet& sheet() const { return editor.sheet(); }
    const Cell& cell(int attribute, int slot) const { return editor.sheet().at(attribute, slot); }
    // A cell as a design file could hold it (the design is loaded anew with it).
    void set_cell(int attribute, int slot, const Cell& value)
    {
        Flowsheet sheet = editor.sheet();
        sheet.at(attribute, slot) = value;
        editor.load_design(sheet);
    }
};

// The offscreen platform warns about window calls it cannot honour (raise, size
// hints); those lines say nothing about the dialogs, so they are dropped.
inline void quiet_offscreen_warnings()
{
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type == QtWarningMsg && text.startsWith("This plugin does not support"))
                return;
            if (previous)
                previous(type, context, text);
        });
}

inline QLineEdit* field(QWidget* dialog, const char* name)
{
    auto* edit = dialog->findChild<QLineEdit*>(name);
    if (!edit || qobject_cast<QComboBox*>(edit->parent()))
        qFatal("no field %s", name);
    return edit;
}

inline QComboBox* combo(QWidget* dialog, const char* name)
{
    auto* c = dialog->findChild<QComboBox*>(name);
    if (!c)
        qFatal("no combo %s", name);
    return c;
}

inline QRadioButton* option(QWidget* dialog, const char* group, int index)
{
    for (QRadioButton* b : dialog->findChildren<QRadioButton*>(group))
        if (b->property("index").toInt() == index)
            return b;
    qFatal("no option %s(%d)", group, index);
}

// Select the field's text and type over it, key by key.
inline void type_into(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

inline void type_into(QWidget* dialog, const char* name, const QString& text)
{
    type_into(field(dialog, name), text);
}

// Put text in the clipboard and paste it over the field's text.
inline void paste_into(QWidget* dialog, const char* name, const QString& text)
{
    QLineEdit* edit = field(dialog, name);
    QApplication::clipboard()->setText(text);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

// Open the combo's list and click the entry.
inline void pick(QComboBox* c, const QString& entry)
{
    int index = c->findText(entry);
    if (index < 0)
        qFatal("no entry %s", qPrintable(entry));
    c->showPopup();
    QAbstractItemView* view = c->view();
    QRect rect = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    if (view->isVisible())
        c->hidePopup();
}

inline void pick(QWidget* dialog, const char* name, const QString& entry)
{
    pick(combo(dialog, name), entry);
}

inline void type_into_combo(QWidget* dialog, const char* name, const QString& text)
{
    type_into(combo(dialog, name)->lineEdit(), text);
}

inline void click(QWidget* dialog, const char* name)
{
    auto* b = dialog->findChild<QAbstractButton*>(name);
    if (!b)
        qFatal("no button %s", name);
    QTest::mouseClick(b, Qt::LeftButton);
}

inline void apply(QWidget* dialog) { click(dialog, "Command1"); }

// Okay, then let the closed dialog go.
inline void okay(QWidget* dialog)
{
    click(dialog, "Command2");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace flowrig::testing
