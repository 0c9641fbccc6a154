# Wraps a TopoJSON file into a script that sets `quilanWorld`: a page reads
# it with a script element, which needs neither fetch nor CORS.
#   cmake -DIN=countries-50m.json -DOUT=quilanworld.js -P wrap_world.cmake
file(READ ${IN} world)
file(WRITE ${OUT} "// Natural Earth (public domain), through world-atlas.\nvar quilanWorld = ${world};\n")
