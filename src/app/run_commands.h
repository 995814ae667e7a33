#pragma once

namespace flowrig {

class MainWindow;
class RunController;

// Start, Stop and Clear Data: wires the run controller and its window host into the
// main window (Functions menu and the toolbar's run buttons).
void wire_run(MainWindow& window);

// The run controller the window uses (for tests).
RunController* run_controller_of(MainWindow& window);

} // namespace flowrig
