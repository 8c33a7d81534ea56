// The circulation program: started by the launcher with the operator's launch line.

#include "circulation/vexa/vexa_start.h"

#include "common/launch/program_main.h"

int main(int argc, char* argv[]) {
    return folium::launch::runProgram<folium::vexa::VexaStart>(argc, argv, "图书流通");
}
