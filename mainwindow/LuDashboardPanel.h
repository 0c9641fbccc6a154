#pragma once

#include "LuDashboardState.h"

class LuMapView;
class RovixMainWidgetForm;

// The dashboard's widgets: the texts, gauges, chart position and map
// marker that the dashboard state makes of the lead file's second, and the
// file's own facts beside them. It draws only; what second plays comes
// from the playback session.
class LuDashboardPanel
{
public:
    LuDashboardPanel(RovixMainWidgetForm *form, LuMapView *map);

    // A new lead file's samples (none when nothing plays): nothing of
    // the last one stays.
    void setSamples(const QVector<LuGPSModel> &samples);
    // The second playing. The position comes with every picture; the
    // widgets change once a second.
    void showSecond(int second);
    // Again, in the unit and on the map datum chosen now.
    void redraw();
    // What a map page loaded again needs: the marker where it was.
    void redrawIfShowing();
    // Nothing playing, or a new file before its first second: dashes, no
    // made-up numbers.
    void reset(const QVector<LuGPSModel> &samples);
    void showFileFacts(qint64 bytes, int width, int height);
    void showLength(int seconds);
    // The whole seconds gone on the time label; on the bar too unless the
    // user drags its handle.
    void showPosition(int shown, bool onBar);
    // The G-sensor values and their curve take room only while the lead
    // file has them; the caller lays the window out again.
    void showGsensorArea(bool show);

private:
    RovixMainWidgetForm *m_ui;
    LuMapView *m_map;
    LuDashboardState m_state;
};
