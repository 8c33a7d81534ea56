// The reader-management program: started by the launcher with the operator's launch line.

#include "readers/jimu/jimu_start.h"

#include "common/launch/program_main.h"

int main(int argc, char* argv[]) {
    return folium::launch::runProgram<folium::jimu::JimuStart>(argc, argv, "读者管理");
}
