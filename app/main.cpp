/*
 * Hands the program's arguments to NelvotronMain and returns its exit code.
 */
#include "NelvotronMain.h"

int main(int argc, char* argv[])
{
    return NelvotronMain(argc, argv);
}
