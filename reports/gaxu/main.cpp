// The report centre: started by the launcher with the operator's launch line.

#include "reports/gaxu/gaxu_start.h"

#include "common/launch/program_main.h"

int main(int argc, char* argv[]) {
    return folium::launch::runProgram<folium::gaxu::GaxuStart>(argc, argv, "报表中心");
}
