#pragma once

#include "editor/item_seeds.h"
#include "model/cell.h"
#include "model/flowsheet.h"
#include "model/services.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <utility>
#include <vector>

class QWidget;

namespace flowrig {

class DesignEditor;
class PropertyDialog;

// The five property dialogs, each created on first use and gone after Okay or its
// close box. A newly placed item takes its first cells from them.
class PropertyDialogs : public QObject, public ItemSeeds {
    Q_OBJECT

public:
    // The dialogs are windows of `window` (the main window).
    PropertyDialogs(DesignEditor& editor, Messages& messages, QWidget* window);
    ~PropertyDialogs() override;

    // A mouse button going down on item `index`'s icon: the right button opens the
    // kind's dialog on that item (the canvas asks only outside delete mode).
    void open_property_dialog(Kind kind, int index, Qt::MouseButton button);

    // The cells a newly placed item of `kind` takes from the kind's dialog as it
    // stands; the dialog is created hidden, with its design defaults, when absent.
    std::vector<std::pair<int, Cell>> seed_values(Kind kind) override;

    // The kind's dialog while it exists (shown or hidden), else nullptr.
    PropertyDialog* dialog(Kind kind) const;

private:
    PropertyDialog* ensure(Kind kind);

    DesignEditor& editor_;
    Messages& messages_;
    QWidget* window_;
    std::array<QPointer<PropertyDialog>, 5> dialogs_;
};

} // namespace flowrig
