// calyxon-panel: the control panel of the Calyxon units.
#include "app/CalyxonApp.h"

int main(int argc, char** argv) { return Calyxon::App::CCalyxonApp::Main(argc, argv); }
