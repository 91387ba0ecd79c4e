#pragma once
// The community toolkit's example field notebooks (McMurdo, Snake River,
// North Shore), re-typed from its repository's example files as facts: the
// cells of their first samples, with the sun azimuths of an independent
// ephemeris (PyEphem, shared/magic-format.md section 2) beside each.

#include <string>

namespace notebook_examples {

struct SunAzimuth {
    const char* sample;
    double independent;  // degrees, of the field arrow
};

// orient_example.txt: 15 and 19 January 2004, the clock 13 hours ahead of
// GMT (New Zealand summer time). Its CRLF line ends and 2.5-era column
// names (sample_flag, magic_method_codes) as it has them.
inline const std::string kMcMurdo =
    "tab\tMcMurdo\t\t\t\t\t\t\t\t\t\t\t\t\t\r\n"
    "sample_name\tdate\tlat\tlong\tsite_class\tsite_lithology\tsite_type\tbedding_dip_direction\tbedding_dip\t"
    "sample_flag\tmagic_method_codes\tmag_azimuth\tfield_dip\tshadow_angle\thhmm\r\n"
    "mc123a\t1/15/04\t-78.25435\t163.72913\tigneous:extrusive\tbasalt\tlava flow\t12\t4\tg\t\t258\t38\t260.5\t16:58\r\n"
    "mc123b\t1/15/04\t-78.25435\t163.72913\t\t\t\t\t\tg\t\t242\t30\t243.5\t17:00\r\n"
    "mc123c\t1/15/04\t-78.25435\t163.72913\t\t\t\t\t\tg\t\t266\t39\t270\t17:01\r\n"
    "mc123d\t1/15/04\t-78.25435\t163.72913\t\t\t\t\t\tg\t\t227\t35\t231\t17:02\r\n"
    "mc123e\t1/15/04\t-78.25435\t163.72913\t\t\t\t\t\tg\t\t7\t29.5\t11\t17:04\r\n"
    "mc137a\t1/19/04\t-78.26133\t163.25737\t\t\t\t\t\tb\tSO-GT5\t28\t77.5\t55\t17:52\r\n"
    "mc137b\t1/19/04\t-78.26133\t163.25737\t\t\t\t\t\tg\t\t10\t76\t36\t17:53\r\n"
    "mc137c\t1/19/04\t-78.26133\t163.25737\t\t\t\t\t\t\t\t15\t74\t42\t17:55\r\n";
inline constexpr SunAzimuth kMcMurdoSun[] = {
    {"mc123a", 35.70}, {"mc123b", 18.17},  {"mc123c", 44.41},  {"mc123d", 5.14},
    {"mc123e", 144.61}, {"mc137a", 177.06}, {"mc137b", 157.80}, {"mc137c", 163.29},
};

// SrExample_orient.txt: 18 September 1999, Mountain Daylight Time (6 hours
// behind GMT); line 1 names no location (demag_orient). sr01d has no
// shadow angle.
inline const std::string kSnakeRiver =
    "tab\tdemag_orient\n"
    "sample_orientation_flag\tsample_name\tmag_azimuth\tfield_dip\tbedding_dip_direction\tbedding_dip\t"
    "shadow_angle\tlat\tlong\tdate\thhmm\tGPS_baseline\tGPS_Az\n"
    "g\tsr01a\t295\t87\t\t\t016\t42.60264\t245.602\t09/18/99\t9:54\t\t\n"
    "g\tsr01c\t285\t82\t\t\t000\t42.60264\t245.602\t09/18/99\t10:22\t\t\n"
    "g\tsr01d\t325\t76\t\t\t\t42.60264\t245.602\t09/18/99\t10:25\t\t\n"
    "g\tsr01e\t009\t75\t\t\t084\t42.60264\t245.602\t09/18/99\t10:29\t\t\n"
    "g\tsr01f\t007\t80\t\t\t081\t42.60264\t245.602\t09/18/99\t10:31\t\t\n"
    "g\tsr01g\t305\t75\t\t\t019\t42.60264\t245.602\t09/18/99\t10:35\t\t\n"
    "g\tsr01i\t350\t56\t\t\t061\t42.60264\t245.602\t09/18/99\t10:44\t\t\n";
inline constexpr SunAzimuth kSnakeRiverSun[] = {
    {"sr01a", 310.42}, {"sr01c", 300.49}, {"sr01e", 26.09}, {"sr01f", 23.56}, {"sr01g", 322.50}, {"sr01i", 6.66},
};

// orient.txt of the toolkit's textbook examples: 14 July 2006, Central
// Daylight Time (5 hours behind GMT), CR line ends, a west longitude as a
// negative number, and ns034f typed with a trailing blank.
inline const std::string kNorthShore =
    "tab\tNorth Shore\t\t\t\t\t\t\t\t\t\t\t\t\t\t\r"
    "date\tlat\tlong\tsample_name\tsample_orientation_flag\tmagic_method_codes\tmag_azimuth\tmag_az_bs\t"
    "field_dip\tshadow_angle\thhmm\tsample_class\tsample_type\tsample_lithology\tbedding_dip_direction\t"
    "bedding_dip\r"
    "7/14/06\t47.01668\t-91.66029\tns034a\tg\t\t354\t\t18\t325\t14:16\tigneous:extrusive\tlava flow\tbasalt\t138\t12\r"
    "7/14/06\t47.01668\t-91.66029\tns034b\tg\t\t4\t\t31\t331\t14:23\tigneous:extrusive\tlava flow\tbasalt\t138\t12\r"
    "7/14/06\t47.01668\t-91.66029\tns034c\tg\t\t15\t\t26\t343\t14:25\tigneous:extrusive\tlava flow\tbasalt\t138\t12\r"
    "7/14/06\t47.01668\t-91.66029\tns034d\tg\t\t156\t\t53\t118\t14:29\tigneous:extrusive\tlava flow\tbasalt\t138\t12\r"
    "7/14/06\t47.01668\t-91.66029\tns034e\tg\t\t272\t\t32\t232\t14:36\tigneous:extrusive\tlava flow\tbasalt\t138\t12\r"
    "7/14/06\t47.01668\t-91.66029\tns034f \tg\t\t343\t\t62\t301\t14:40\tigneous:extrusive\tlava flow\tbasalt\t138\t12\r"
    "7/14/06\t47.01668\t-91.66029\tns034g\tg\tSO-GT5\t299\t\t49\t256\t14:42\tigneous:extrusive\tlava flow\tbasalt\t138\t12\r";
inline constexpr SunAzimuth kNorthShoreSun[] = {
    {"ns034a", 357.24}, {"ns034b", 6.32}, {"ns034c", 19.18}, {"ns034d", 155.87},
    {"ns034e", 272.74}, {"ns034f", 343.33}, {"ns034g", 299.11},
};

}  // namespace notebook_examples
