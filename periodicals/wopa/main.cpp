// The periodicals program: started by the launcher with the operator's launch line.

#include "periodicals/wopa/wopa_start.h"

#include "common/launch/program_main.h"

int main(int argc, char* argv[]) {
    return folium::launch::runProgram<folium::wopa::WopaStart>(argc, argv, "期刊管理");
}
