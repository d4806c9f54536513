// The application's entry point: the arguments are the system's UTF-8 bytes.
#include "app/Startup.h"

int main(int argc, char** argv)
{
    return Vostra::Gui::main(argc, argv);
}
