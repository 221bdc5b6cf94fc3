// lumenlink-levels: the authoring command line. Subcommands live in src/authoring (LevelsCli).
#include "authoring/AuthoringCli.h"
#include "authoring/LevelsCli.h"

#include <iostream>

int main(int argc, char** argv)
{
    Korvel::Authoring::AuthoringCli::RegisterCommands();
    return Korvel::LevelsCli::Run(argc, argv, std::cout, std::cerr);
}
