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
//   initGPSLine(pts, color, tag)
//                            route of {lng, lat} points in a CSS colour;
//                            replaces any route drawn before; once it is
//                            on the screen the page tells 'drawn' with `tag`
//   clearGPSLine()           route and markers removed
//   moveGPS(pt)              moving marker to {lng, lat}
//   startGPS(index)          moving marker to that point of the last route
//   initTripLine(parts, current, color)
//                            a trip's route: one array of points per
//                            recording (empty where it has no track), the
//                            part `current` drawn stronger and taken as the
//                            route that moveGPS and startGPS follow; a page
//                            that cannot draw the others draws only it
//
//   showDrives(drives, color, fit)
//                            the library's drives, [{id, parts: [[{lng, lat}...]...]}],
//                            as thin lines beside the route; `fit` shows them all
//   clearDrives()
//
// The page tells the window, through the web channel's object "bridge"
// (when the page has one), notify(kind, json):
//   'drive' id               a drive's line was clicked
//   'near' {lat, lng}        "drives through here" asked at a point (right-click)
//   'view' {south, west, north, east}  what the map shows, after each move
//   'drawn' {tag, points}    a route given with a tag is on the screen
//
// The window sends every call as JSON arguments (never text pasted into the
// script), so a value reaches the page as it was.
//
// For diagnostics only, quilanRouteState() returns a copy of the state:
// {mapReady, fallback, points, current, drives, drawn}; `fallback` is the
// world drawn by a provider's page while its provider is away.
(function (global) {
    'use strict';

    var DEFAULT_COLOR = '#5298ff';
    var provider = null; // {draw(route, color), clear(), move(pt)}
    var route = [];
    var color = DEFAULT_COLOR;
    var current = null;
    var parts = null; // the trip's routes, or null for a single route
    var currentPart = -1;
    var drives = [];
    var drivesColor = '#ffb84d';
    var fitDrives = false;
    var bridge = null;
    var drawnTag = null; // the tag of the last route known to be on the screen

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

    // Tells the window once the route given with `tag` is on the screen; a
    // page whose map cannot say so tells after the frames that paint it.
    function tellDrawn(tag) {
        if (tag === undefined || tag === null || !provider)
            return;
        var points = route.length;
        var done = function () {
            drawnTag = tag;
            global.quilanNotify('drawn', { tag: tag, points: points });
        };
        if (provider.whenDrawn)
            guarded('whenDrawn', function () { provider.whenDrawn(done); });
        else
            requestAnimationFrame(function () { requestAnimationFrame(done); });
    }

    function redraw() {
        if (!provider)
            return;
        guarded('clear', provider.clear);
        if (parts && provider.drawTrip) {
            guarded('drawTrip', function () { provider.drawTrip(parts.map(function (p) { return p.slice(); }), currentPart, color); });
        } else {
            if (route.length === 0)
                return;
            guarded('draw', function () { provider.draw(route.slice(), color); });
        }
        if (route.length === 0)
            return;
        if (current && (current.lng !== route[0].lng || current.lat !== route[0].lat))
            guarded('move', function () { provider.move(current); });
    }

    function toRoute(pts) {
        var out = [];
        if (pts && typeof pts.length === 'number') {
            for (var i = 0; i < pts.length; ++i) {
                var p = toPoint(pts[i]);
                if (p)
                    out.push(p);
            }
        }
        return out;
    }

    global.initGPSLine = function (pts, lineColor, tag) {
        parts = null;
        currentPart = -1;
        route = toRoute(pts);
        color = (typeof lineColor === 'string' && lineColor) ? lineColor : DEFAULT_COLOR;
        current = route.length ? route[0] : null;
        redraw();
        if (typeof tag === 'string' || typeof tag === 'number')
            tellDrawn(tag);
    };

    global.initTripLine = function (tripParts, currentIndex, lineColor) {
        parts = [];
        if (tripParts && typeof tripParts.length === 'number')
            for (var i = 0; i < tripParts.length; ++i)
                parts.push(toRoute(tripParts[i]));
        currentPart = (typeof currentIndex === 'number' && currentIndex >= 0 && currentIndex < parts.length)
            ? currentIndex : -1;
        route = currentPart >= 0 ? parts[currentPart] : [];
        color = (typeof lineColor === 'string' && lineColor) ? lineColor : DEFAULT_COLOR;
        current = route.length ? route[0] : null;
        redraw();
    };

    global.clearGPSLine = function () {
        parts = null;
        currentPart = -1;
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

    global.showDrives = function (list, lineColor, fit) {
        drives = [];
        if (list && typeof list.length === 'number') {
            for (var i = 0; i < list.length; ++i) {
                var d = list[i];
                if (!d || typeof d.id !== 'number' || !d.parts || typeof d.parts.length !== 'number')
                    continue;
                var parts = [];
                for (var j = 0; j < d.parts.length; ++j) {
                    var part = toRoute(d.parts[j]);
                    if (part.length > 1)
                        parts.push(part);
                }
                if (parts.length)
                    drives.push({ id: d.id, parts: parts });
            }
        }
        drivesColor = (typeof lineColor === 'string' && lineColor) ? lineColor : drivesColor;
        fitDrives = fit === true;
        if (!provider || !provider.drawDrives)
            return;
        if (provider.clearDrives)
            guarded('clearDrives', provider.clearDrives);
        if (drives.length)
            guarded('drawDrives', function () { provider.drawDrives(drives, drivesColor, fitDrives); });
    };

    global.clearDrives = function () {
        drives = [];
        if (provider && provider.clearDrives)
            guarded('clearDrives', provider.clearDrives);
    };

    // For the pages: what the user did on the map, to the window.
    global.quilanNotify = function (kind, value) {
        if (bridge)
            guarded('notify', function () { bridge.notify(kind, JSON.stringify(value)); });
    };
    if (typeof QWebChannel !== 'undefined' && typeof qt !== 'undefined' && qt.webChannelTransport) {
        guarded('channel', function () {
            new QWebChannel(qt.webChannelTransport, function (channel) {
                bridge = channel.objects.bridge || null;
            });
        });
    }

    // Called by a page once its provider's map exists.
    global.quilanAttachMap = function (drawing) {
        // The world shown while a provider was away gives way to its map.
        if (provider && provider !== drawing && provider.detach)
            guarded('detach', provider.detach);
        provider = drawing;
        redraw();
        // The drives given before the map was there; a route redrawn later
        // leaves them as they are.
        if (drives.length && provider.drawDrives)
            guarded('drawDrives', function () { provider.drawDrives(drives, drivesColor, fitDrives); });
    };

    global.quilanRouteState = function () {
        return {
            mapReady: provider !== null,
            fallback: provider !== null && provider.fallback === true,
            drawn: drawnTag,
            points: route.length,
            parts: parts ? parts.map(function (p) { return p.length; }) : null,
            currentPart: currentPart,
            current: current ? { lng: current.lng, lat: current.lat } : null,
            drives: drives.length,
            bridge: bridge !== null
        };
    };
})(window);
