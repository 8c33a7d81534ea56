// The acquisitions program: started by the launcher with the operator's launch line.

#include "acquisitions/yelk/yelk_start.h"

#include "common/launch/program_main.h"

int main(int argc, char* argv[]) {
    return folium::launch::runProgram<folium::yelk::YelkStart>(argc, argv, "图书采购");
}
