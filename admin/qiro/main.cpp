// The administration program: started by the launcher with the operator's launch line.

#include "admin/qiro/qiro_start.h"

#include "common/launch/program_main.h"

int main(int argc, char* argv[]) {
    return folium::launch::runProgram<folium::qiro::QiroStart>(argc, argv, "系统管理");
}
