// The cataloguing program: started by the launcher with the operator's launch line.

#include "program_forms.h"
#include "cataloguing/zubo/zubo_start.h"

#include "common/launch/program_main.h"

int main(int argc, char* argv[]) {
    return folium::launch::runProgram<folium::zubo::ZuboStart>(argc, argv, "图书编目",
                                                               folium::zubo::registerProgramForms);
}
