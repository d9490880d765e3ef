// The one function each front end provides to the program's entry.
#ifndef TOLVANE_UI_FRONT_END_H_
#define TOLVANE_UI_FRONT_END_H_

namespace tolvane {

// Creates the window Convert, runs the event loop until it is closed and
// gives the exit code.
int RunFrontEnd(int argc, char** argv);

}  // namespace tolvane

#endif  // TOLVANE_UI_FRONT_END_H_
