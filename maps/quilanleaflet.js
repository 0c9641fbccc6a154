// The route drawn with Leaflet over the ground of quilanbase.js: the page of
// the program's own map, and the world shown by a provider's page until its
// provider's map arrives (never, offline or without a key).
//   quilanLeafletMap(element, config, options) -> the Leaflet map, with the
//       ground, the scale and the route's drawing attached; options.fallback
//       marks the drawing as one a provider's map replaces.
(function (global) {
    'use strict';

    function drawing(map) {
        // The pins' tip sits at (12, 22), the foot of their 22 x 22 artwork.
        function pin(url) {
            return L.icon({ iconUrl: url, iconSize: [22, 22], iconAnchor: [12, 22] });
        }
        var startIcon = pin('map_tab_s.png');
        var finishIcon = pin('map_tab_f.png');
        var currentIcon = L.icon({ iconUrl: 'map_tab_current.png', iconSize: [22, 22], iconAnchor: [11, 11] });

        var line = null, start = null, finish = null, moving = null, others = [], driveLines = [];

        map.on('contextmenu', function (e) {
            quilanNotify('near', { lat: e.latlng.lat, lng: e.latlng.lng });
        });
        map.on('moveend', function () {
            var b = map.getBounds();
            quilanNotify('view', { south: b.getSouth(), west: b.getWest(), north: b.getNorth(), east: b.getEast() });
        });

        function latLng(p) { return L.latLng(p.lat, p.lng); }

        return {
            draw: function (route, color) {
                var points = route.map(latLng);
                line = L.polyline(points, { color: color, weight: 5, opacity: 0.9 }).addTo(map);
                // Room above the route for the pins, which stand over their point.
                map.fitBounds(line.getBounds(), { maxZoom: 17, paddingTopLeft: [30, 50], paddingBottomRight: [30, 20] });
                start = L.marker(points[0], { icon: startIcon, interactive: false }).addTo(map);
                finish = L.marker(points[points.length - 1], { icon: finishIcon, interactive: false }).addTo(map);
                moving = L.marker(points[0], { icon: currentIcon, interactive: false, zIndexOffset: 1000 }).addTo(map);
            },
            // The whole trip: every recording's part, the one playing stronger;
            // parts never joined, so a recording without track leaves a gap.
            drawTrip: function (parts, current, color) {
                var bounds = L.latLngBounds([]);
                var first = null, last = null;
                parts.forEach(function (part, i) {
                    if (part.length === 0)
                        return;
                    var points = part.map(latLng);
                    // Recordings that follow each other join where one ends and
                    // the next begins; one without track leaves its gap.
                    if (i > 0 && parts[i - 1].length)
                        points.unshift(latLng(parts[i - 1][parts[i - 1].length - 1]));
                    points.forEach(function (p) { bounds.extend(p); });
                    if (!first)
                        first = points[0];
                    last = points[points.length - 1];
                    if (i === current)
                        line = L.polyline(points, { color: color, weight: 5, opacity: 0.95 }).addTo(map);
                    else
                        others.push(L.polyline(points, { color: color, weight: 3, opacity: 0.45 }).addTo(map));
                });
                if (line)
                    line.bringToFront();
                if (!first)
                    return;
                map.fitBounds(bounds, { maxZoom: 17, paddingTopLeft: [30, 50], paddingBottomRight: [30, 20] });
                start = L.marker(first, { icon: startIcon, interactive: false }).addTo(map);
                finish = L.marker(last, { icon: finishIcon, interactive: false }).addTo(map);
                var here = current >= 0 && parts[current].length ? latLng(parts[current][0]) : first;
                moving = L.marker(here, { icon: currentIcon, interactive: false, zIndexOffset: 1000 }).addTo(map);
            },
            clear: function () {
                [line, start, finish, moving].concat(others).forEach(function (layer) {
                    if (layer)
                        map.removeLayer(layer);
                });
                line = start = finish = moving = null;
                others = [];
            },
            move: function (pt) {
                if (moving)
                    moving.setLatLng(latLng(pt));
            },
            // The library's drives: thin lines under the route, each clickable.
            drawDrives: function (list, color, fit) {
                var bounds = L.latLngBounds([]);
                list.forEach(function (d) {
                    d.parts.forEach(function (part) {
                        var l = L.polyline(part.map(latLng), { color: color, weight: 3, opacity: 0.7 }).addTo(map);
                        l.on('click', function () { quilanNotify('drive', d.id); });
                        l.bringToBack();
                        bounds.extend(l.getBounds());
                        driveLines.push(l);
                    });
                });
                if (fit && bounds.isValid())
                    map.fitBounds(bounds, { maxZoom: 16, padding: [20, 20] });
            },
            clearDrives: function () {
                driveLines.forEach(function (l) { map.removeLayer(l); });
                driveLines = [];
            }
        };
    }

    global.quilanLeafletMap = function (element, config, options) {
        var map = L.map(element).setView([51.505, -0.09], 13);
        map.attributionControl.setPrefix(false);
        global.quilanAddBaseLayers(map, config);
        L.control.scale().addTo(map);
        var draw = drawing(map);
        draw.whenDrawn = function (done) { global.quilanWhenLeafletDrawn(map, done); };
        if (options && options.fallback) {
            draw.fallback = true;
            // A provider's map takes over: this one leaves the page to it.
            draw.detach = function () {
                map.remove();
                var el = typeof element === 'string' ? document.getElementById(element) : element;
                if (el)
                    el.style.display = 'none';
            };
        }
        global.quilanAttachMap(draw);
        return map;
    };
})(window);
