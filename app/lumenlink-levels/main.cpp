// lumenlink-levels: the authoring command line. Subcommands live in src/authoring (LevelsCli).
#include "PlotCurve.h"
#include "RenderCommand.h"
#include "authoring/AuthoringCli.h"
#include "authoring/LevelsCli.h"

#include <iostream>

int main(int argc, char** argv)
{
    Korvel::Authoring::AuthoringCli::RegisterCommands();
    Korvel::Authoring::RegisterRenderCommand();
    Korvel::Authoring::RegisterPlotWriter();
    return Korvel::LevelsCli::Run(argc, argv, std::cout, std::cerr);
}
