#include "app/GirthminderApp.h"
#include "cli/CommandLine.h"
#include "platform/WinApp.h"

// The one application object.
static CGirthminderApp theApp;

// Without arguments, the window; with any, the command line, which opens no window.
int main(int argc, char** argv) { return argc > 1 ? cli::Main(argc, argv, ShellOpenNow) : AfxWinMain(argc, argv); }
