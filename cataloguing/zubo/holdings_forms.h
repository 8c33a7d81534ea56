#pragma once
// The holdings forms of the program (shelf list, holdings catalogue, holdings
// list, book-definition tool), registered for the main window. The
// book-definition tool opens once: asking for it again while it is open brings
// the open window forward.

namespace folium::zubo {

void registerHoldingsForms();

}  // namespace folium::zubo
