#pragma once

#include <QtGlobal>

struct LuTrackFix;

// One "freeGPS " block as a "gps " index points at it (its box header
// included), in the forms recorders write besides the player's own 112- and
// 80-byte records, told apart by their contents in this order:
//  - text XOR-masked with 0xAA from byte 18 (a date, a label, N/S and 8
//    digits, E/W and 9 digits, km/h, accelerations in hundredths);
//  - a camera date at 52 and NMEA RMC/GGA text;
//  - the 80-byte fix record at 16 (time, date, 'A', hemispheres, floats);
//  - [not read: latitude and longitude enciphered in a way not known]
//  - a record with 'A' at 60 and the hemispheres at 68 and 76;
//  - RMC text at 60 shifted by 16;
//  - [not read: two more enciphered forms]
//  - a record with 'A' and the hemispheres at 64;
//  - the 112-byte record (fix at 48), with doubles at 112 and 128 when
//    they agree with its floats.
// Positions are ddmm.mmmm; speeds are knots or km/h as each form stores
// them. A record of a known form without a fix (status 'V') gives a no-fix
// line with its time.
class LuFreeGpsBlock
{
public:
    enum Result { Nothing, Fix, NoFix };
    static Result decode(const uchar *block, qint64 size, LuTrackFix &fix);
};
