// The public catalogue search: the readers' terminal program.

#include "search/tiqo/tiqo_start.h"

#include "common/launch/program_main.h"

int main(int argc, char* argv[]) {
    return folium::launch::runProgram<folium::tiqo::TiqoStart>(argc, argv, "Kavio图书文献综合管理系统",
                                                              &folium::tiqo::TiqoStart::endAtOnce);
}
