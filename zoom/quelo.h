#pragma once
// The Z39.50 component: connections, queries, result sets, records and scan
// sets over YAZ's ZOOM interface. Errors arrive as folium::zoom::ZoomError.

#include "zoom/c_strings.h"
#include "zoom/connection.h"
#include "zoom/diagnostic_text.h"
#include "zoom/factory.h"
#include "zoom/marc_char_converter.h"
#include "zoom/marc_record.h"
#include "zoom/opac_record.h"
#include "zoom/option_names.h"
#include "zoom/query.h"
#include "zoom/record.h"
#include "zoom/result_set.h"
#include "zoom/scan_set.h"
#include "zoom/xml_document.h"
#include "zoom/xml_text.h"
#include "zoom/zoom_error.h"
