#pragma once
// YAZ's ZOOM handle types, declared without pulling YAZ's headers into ours.
// They name the same structures as <yaz/zoom.h>.

struct ZOOM_connection_p;
struct ZOOM_query_p;
struct ZOOM_resultset_p;
struct ZOOM_scanset_p;
struct ZOOM_record_p;
struct ZOOM_options_p;

// YAZ's decoded Z39.50 OPAC record (<yaz/z-opac.h>).
struct Z_OPACRecord;
