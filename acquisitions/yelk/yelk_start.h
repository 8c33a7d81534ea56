#pragma once
// The acquisitions program's start: the small programs' start (one copy, the
// launch line, the connection, the operator with the acquisitions right, his
// id, the barcode length), then the main window with its "进入" row.

#include "mdi_main.h"

#include "common/launch/small_program_start.h"

#include <memory>

namespace folium::yelk {

inline constexpr char kProgramName[] = "yelk";

class YelkStart {
public:
    YelkStart();
    ~YelkStart();

    static constexpr int kKeepRunning = launch::kKeepRunning;

    // From the process's own launch line; kKeepRunning once the main window shows.
    int Main();
    launch::SmallProgramStart start;
    MDI_main* mainWindow() const { return m_main.get(); }

private:
    std::unique_ptr<MDI_main> m_main;
};

}  // namespace folium::yelk
