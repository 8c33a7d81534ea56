// The MARC tools: started by the launcher with the operator's launch line.

#include "marcbatch/quillset/quillset_start.h"

#include "common/launch/program_main.h"

int main(int argc, char* argv[]) {
    return folium::launch::runProgram<folium::quillset::QuillsetStart>(argc, argv, "Marc工具");
}
