// Route state and script API shared by every map page; inlined into each page
// at build time so that a page stays one self-contained file.
//
// The main window runs the four calls below as script text, fire-and-forget,
// possibly before the provider's map exists or on a page whose provider
// script never loads (no key, no network). So the calls only update the
// state until a page attaches its provider's drawing functions, and a map
// that appears late draws the last route at once. Nothing here throws:
// the main window would never learn of it, and the rest of its script text
// would be lost.
//
//   initGPSLine(pts, color)  route of {lng, lat} points in a CSS colour;
//                            replaces any route drawn before
//   clearGPSLine()           route and markers removed
//   moveGPS(pt)              moving marker to {lng, lat}
//   startGPS(index)          moving marker to that point of the last route
//
// For diagnostics only, quilanRouteState() returns a copy of the state:
// {mapReady, points, current}.
(function (global) {
    'use strict';

    var DEFAULT_COLOR = '#5298ff';
    var provider = null; // {draw(route, color), clear(), move(pt)}
    var route = [];
    var color = DEFAULT_COLOR;
    var current = null;

    // Points come from a file's track: a broken fix must cost one point, not
    // the whole route, and the providers throw on NaN or missing fields.
    function toPoint(p) {
        if (!p || typeof p !== 'object')
            return null;
        var lng = p.lng, lat = p.lat;
        if (typeof lng !== 'number' || typeof lat !== 'number' || !isFinite(lng) || !isFinite(lat)
            || lat < -90 || lat > 90 || lng < -180 || lng > 180)
            return null;
        return { lng: lng, lat: lat };
    }

    function guarded(what, fn) {
        try {
            fn();
        } catch (e) {
            console.warn('map page: ' + what + ' failed: ' + e);
        }
    }

    function redraw() {
        if (!provider)
            return;
        guarded('clear', provider.clear);
        if (route.length === 0)
            return;
        guarded('draw', function () { provider.draw(route.slice(), color); });
        if (current && (current.lng !== route[0].lng || current.lat !== route[0].lat))
            guarded('move', function () { provider.move(current); });
    }

    global.initGPSLine = function (pts, lineColor) {
        route = [];
        if (pts && typeof pts.length === 'number') {
            for (var i = 0; i < pts.length; ++i) {
                var p = toPoint(pts[i]);
                if (p)
                    route.push(p);
            }
        }
        color = (typeof lineColor === 'string' && lineColor) ? lineColor : DEFAULT_COLOR;
        current = route.length ? route[0] : null;
        redraw();
    };

    global.clearGPSLine = function () {
        route = [];
        current = null;
        if (provider)
            guarded('clear', provider.clear);
    };

    global.moveGPS = function (pt) {
        var p = toPoint(pt);
        if (!p || route.length === 0)
            return;
        current = p;
        if (provider)
            guarded('move', function () { provider.move(p); });
    };

    global.startGPS = function (index) {
        if (typeof index !== 'number' || index !== Math.floor(index) || index < 0 || index >= route.length)
            return;
        global.moveGPS(route[index]);
    };

    // Called by a page once its provider's map exists.
    global.quilanAttachMap = function (drawing) {
        provider = drawing;
        redraw();
    };

    global.quilanRouteState = function () {
        return {
            mapReady: provider !== null,
            points: route.length,
            current: current ? { lng: current.lng, lat: current.lat } : null
        };
    };
})(window);
