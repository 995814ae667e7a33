/*
 * Lays out the vessel's controls, which the base class has already made: number and position on
 * the first row, the input and output links below, then one caption-and-control row each for
 * outlet, capacity and overfill, with the Apply and Okay buttons under the grid.
 */
#include "dialogs/vessel_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace flowrig {

VesselDialog::VesselDialog(DesignEditor& editor, Messages& messages, QWidget* parent)
    : PropertyDialog(editor, messages, Kind::Vessel, parent)
{
    using namespace attr;
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(description().number_caption), 0, 0);
    grid->addWidget(number_label(), 0, 1);
    grid->addWidget(caption_at(kPosition), 0, 2);
    grid->addWidget(control_at(kPosition), 0, 3);
    grid->addWidget(caption_at(kInputKind), 1, 0);
    grid->addWidget(control_at(kInputKind), 1, 1, 1, 2);
    grid->addWidget(control_at(kInputNumber), 1, 3);
    grid->addWidget(caption_at(kOutputKind), 2, 0);
    grid->addWidget(control_at(kOutputKind), 2, 1, 1, 2);
    grid->addWidget(control_at(kOutputNumber), 2, 3);
    // The three vessel fields follow the two link rows, so they begin at row 3.
    int row = 3;
    for (int attribute : {kVesselOutlet, kVesselCapacity, kVesselOverfill}) {
        grid->addWidget(caption_at(attribute), row, 0);
        grid->addWidget(control_at(attribute), row++, 1);
    }

    auto* page = new QVBoxLayout(this);
    page->addLayout(grid);
    page->addLayout(make_buttons());
}

} // namespace flowrig
