// The ground under the route on the Leaflet page, lowest first:
//   the sea (the page's background) and the world's land, large lakes and
//   rivers, borders, coasts and capitals, from Natural Earth data shipped
//   with the program (quilanWorld and quilanWorldFeatures, TopoJSON), so
//   that the map is never an empty grey;
//   online tiles (through the program, which keeps them once seen);
//   the map files of the settings, the most detailed on top: raster tiles
//   as images, vector tiles drawn on a canvas (protomaps-leaflet).
// `config` is what the program's config.js says:
//   {files: [{url, vector, minZoom, maxZoom, bounds: [s, w, n, e], attribution}],
//    online: {url, attribution} or absent, networkAllowed}
// Every layer is optional: a missing script or config leaves the others.
(function (global) {
    'use strict';

    var LAND = '#f2efe9', COAST = '#7fa9bc', BORDER = '#a08fb0';
    var WATER = '#aad3df', WATER_LINE = '#8cbfd4', CAPITAL = '#5a4f63';
    // A failed tile shows what lies beneath, never a broken image.
    var NOTHING = 'data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7';

    // Lines of the data run along the date line and jump from +180 to -180
    // there; drawn as they are, such a jump crosses the whole map.
    function splitAtDateLine(mesh) {
        var out = [];
        mesh.coordinates.forEach(function (line) {
            var piece = [line[0]];
            for (var i = 1; i < line.length; i++) {
                if (Math.abs(line[i][0] - line[i - 1][0]) > 180) {
                    if (piece.length > 1)
                        out.push(piece);
                    piece = [];
                }
                piece.push(line[i]);
            }
            if (piece.length > 1)
                out.push(piece);
        });
        return { type: 'MultiLineString', coordinates: out };
    }

    // Rings round the date line (Russia's east, Fiji) jump from +180 to
    // -180 as well: filled as they are, they band the whole map. Carried on
    // past 180 instead, they stay in one piece.
    function unwrapRings(collection) {
        var unwrap = function (ring) {
            for (var i = 1; i < ring.length; i++) {
                var step = ring[i][0] - ring[i - 1][0];
                if (Math.abs(step) > 180)
                    ring[i] = [ring[i][0] - 360 * Math.round(step / 360), ring[i][1]];
            }
        };
        collection.features.forEach(function (f) {
            var g = f.geometry;
            if (!g)
                return;
            if (g.type === 'Polygon')
                g.coordinates.forEach(unwrap);
            else if (g.type === 'MultiPolygon')
                g.coordinates.forEach(function (polygon) { polygon.forEach(unwrap); });
        });
        return collection;
    }

    function addWorld(map) {
        var world = global.quilanWorld, topo = global.topojson;
        if (!world || !topo || !world.objects || !world.objects.countries)
            return;
        map.createPane('quilanWorld').style.zIndex = 150; // beneath the tiles (200)
        var renderer = L.canvas({ pane: 'quilanWorld', padding: 0.5 });
        var countries = world.objects.countries;
        var options = function (style) {
            return { pane: 'quilanWorld', renderer: renderer, interactive: false, style: style };
        };
        L.geoJSON(unwrapRings(topo.feature(world, countries)),
                  options({ stroke: false, fill: true, fillColor: LAND, fillOpacity: 1 })).addTo(map);
        var features = global.quilanWorldFeatures;
        if (features && features.objects) {
            if (features.objects.lakes)
                L.geoJSON(topo.feature(features, features.objects.lakes),
                          options({ color: COAST, weight: 0.5, opacity: 0.6, fill: true, fillColor: WATER, fillOpacity: 1 })).addTo(map);
            if (features.objects.rivers)
                L.geoJSON(topo.feature(features, features.objects.rivers),
                          options({ color: WATER_LINE, weight: 1, opacity: 0.8, fill: false })).addTo(map);
        }
        L.geoJSON(splitAtDateLine(topo.mesh(world, countries, function (a, b) { return a === b; })),
                  options({ color: COAST, weight: 1, opacity: 1, fill: false })).addTo(map);
        L.geoJSON(splitAtDateLine(topo.mesh(world, countries, function (a, b) { return a !== b; })),
                  options({ color: BORDER, weight: 1, opacity: 0.9, dashArray: '4 3', fill: false })).addTo(map);
        if (features && features.capitals)
            addCapitals(map, features.capitals);
    }

    // Capitals: a dot from the zoom where countries are told apart, the
    // name once there is room for it. Beneath the tiles, like the rest.
    // Their own canvas: taking the dots off a shared one on a zoom would
    // repaint parts of the land before it is projected anew.
    function addCapitals(map, capitals) {
        map.createPane('quilanWorldLabels').style.zIndex = 160;
        var renderer = L.canvas({ pane: 'quilanWorldLabels', padding: 0.5 });
        if (!document.getElementById('quilan-capital-style')) {
            var style = document.createElement('style');
            style.id = 'quilan-capital-style';
            style.textContent = '.quilan-capital { font: 11px sans-serif; color: #3c3542; white-space: nowrap;'
                + ' text-shadow: 0 0 2px #fff, 0 0 2px #fff, 0 0 2px #fff; }';
            document.head.appendChild(style);
        }
        var dots = L.layerGroup(), names = L.layerGroup();
        capitals.forEach(function (c) {
            var at = L.latLng(c[1], c[0]);
            L.circleMarker(at, { pane: 'quilanWorldLabels', renderer: renderer, interactive: false, radius: 3,
                                 color: '#ffffff', weight: 1, fillColor: CAPITAL, fillOpacity: 1 }).addTo(dots);
            var label = document.createElement('span');
            label.textContent = c[2];
            L.marker(at, { pane: 'quilanWorldLabels', interactive: false, keyboard: false,
                           icon: L.divIcon({ className: 'quilan-capital', html: label, iconSize: null, iconAnchor: [-5, 7] })
                         }).addTo(names);
        });
        var show = function () {
            var z = map.getZoom();
            [[dots, 3], [names, 5]].forEach(function (g) {
                if (z >= g[1] && !map.hasLayer(g[0]))
                    g[0].addTo(map);
                else if (z < g[1] && map.hasLayer(g[0]))
                    map.removeLayer(g[0]);
            });
        };
        map.on('zoomend', show);
        map.whenReady(show);
    }

    // Once what the view shows is on the screen: no zoom or pan under way,
    // every tile layer's tiles in, then the frames that paint them (a
    // frame is begun only once the one before has been taken).
    global.quilanWhenLeafletDrawn = function (map, done) {
        var check = function () {
            var busy = map._animatingZoom || (map._panAnim && map._panAnim._inProgress);
            map.eachLayer(function (layer) {
                if (layer instanceof L.GridLayer && layer.isLoading && layer.isLoading())
                    busy = true;
            });
            if (busy) {
                setTimeout(check, 20);
                return;
            }
            requestAnimationFrame(function () { requestAnimationFrame(function () { requestAnimationFrame(done); }); });
        };
        requestAnimationFrame(check);
    };

    // Tiles read by script from the program's scheme (fetch() does not
    // reach it; XMLHttpRequest does), in the shape protomaps-leaflet asks
    // of a PMTiles source: undefined where there is no tile.
    function schemeSource(template) {
        return {
            getZxy: function (z, x, y, signal) {
                return new Promise(function (resolve, reject) {
                    var xhr = new XMLHttpRequest();
                    xhr.open('GET', template.replace('{z}', z).replace('{x}', x).replace('{y}', y));
                    xhr.responseType = 'arraybuffer';
                    xhr.onload = function () { resolve(xhr.status === 200 ? { data: xhr.response } : undefined); };
                    xhr.onerror = function () { resolve(undefined); };
                    if (signal) {
                        signal.addEventListener('abort', function () {
                            xhr.abort();
                            var e = new Error('tile no longer shown');
                            e.name = 'AbortError';
                            reject(e);
                        });
                    }
                    xhr.send();
                });
            }
        };
    }

    function isAny(props, key, values) {
        return values.indexOf(props[key]) >= 0;
    }

    // Paint rules for the two common vector schemas: the OpenMapTiles one
    // (what tilemaker writes by default: water, landuse, park, building,
    // transportation, boundary) and the Protomaps basemap one (earth,
    // water, landuse, buildings, roads, boundaries).
    function paintRules(P) {
        var major = ['motorway', 'trunk', 'primary', 'highway', 'major_road'];
        var medium = ['secondary', 'tertiary', 'medium_road'];
        var road = function (f) { return f.props['class'] || f.props.kind; };
        var fill = function (layer, color, filter) {
            return { dataLayer: layer, symbolizer: new P.PolygonSymbolizer({ fill: color }), filter: filter };
        };
        var line = function (layer, color, width, filter) {
            return { dataLayer: layer, symbolizer: new P.LineSymbolizer({ color: color, width: width, lineCap: 'round', lineJoin: 'round' }), filter: filter };
        };
        var kinds = function (values) { return function (z, f) { return values.indexOf(road(f)) >= 0; }; };
        var rest = function (z, f) { var k = road(f); return major.indexOf(k) < 0 && medium.indexOf(k) < 0 && k !== 'rail'; };
        var width = function (base) {
            return function (z) { return Math.max(0.5, base * Math.pow(2, (z - 14) * 0.7)); };
        };
        return [
            fill('earth', LAND),
            fill('landcover', '#dcecd0', function (z, f) { return isAny(f.props, 'class', ['wood', 'grass', 'farmland', 'wetland']); }),
            fill('landuse', '#ece8e0'),
            fill('park', '#cfeabc'),
            fill('water', '#aad3df'),
            line('waterway', '#aad3df', width(2)),
            fill('building', '#d9d0c9'),
            fill('buildings', '#d9d0c9'),
            line('boundary', BORDER, 1),
            line('boundaries', BORDER, 1),
            line('transportation', '#b6a99b', width(1), function (z, f) { return road(f) === 'rail'; }),
            line('transportation', '#ffffff', width(3), rest),
            line('roads', '#ffffff', width(3), rest),
            line('transportation', '#ffe7a8', width(5), kinds(medium)),
            line('roads', '#ffe7a8', width(5), kinds(medium)),
            line('transportation', '#f3a86b', width(6), kinds(major)),
            line('roads', '#f3a86b', width(6), kinds(major))
        ];
    }

    function labelRules(P) {
        var text = function (layer, size) {
            return { dataLayer: layer, symbolizer: new P.CenteredTextSymbolizer({
                labelProps: ['name:latin', 'name', 'name_en'], fill: '#333', stroke: '#fff', width: 2,
                font: size + 'px sans-serif' }) };
        };
        return [text('place', 12), text('places', 12)];
    }

    function addFile(map, file, index) {
        var b = file.bounds;
        var options = {
            bounds: L.latLngBounds([b[0], b[1]], [b[2], b[3]]),
            attribution: file.attribution || '',
            zIndex: 10 + index,
            maxZoom: 19
        };
        var P = global.protomapsL;
        if (!file.vector) {
            options.minNativeZoom = file.minZoom;
            options.maxNativeZoom = file.maxZoom;
            options.errorTileUrl = NOTHING;
            return L.tileLayer(file.url, options).addTo(map);
        }
        if (!P)
            return null;
        options.url = schemeSource(file.url);
        options.maxDataZoom = file.maxZoom;
        options.paintRules = paintRules(P);
        options.labelRules = labelRules(P);
        return P.leafletLayer(options).addTo(map);
    }

    global.quilanAddBaseLayers = function (map, config) {
        var layers = { files: [] };
        try {
            addWorld(map);
        } catch (e) {
            console.warn('map page: the world layer failed: ' + e);
        }
        if (!config)
            return layers;
        if (config.online) {
            layers.online = L.tileLayer(config.online.url, {
                maxZoom: 19, zIndex: 1, errorTileUrl: NOTHING, attribution: config.online.attribution || ''
            }).addTo(map);
        }
        (config.files || []).forEach(function (file, i) {
            try {
                layers.files.push(addFile(map, file, i));
            } catch (e) {
                console.warn('map page: map file ' + i + ' failed: ' + e);
            }
        });
        global.quilanBaseLayers = layers;
        return layers;
    };
})(this);
