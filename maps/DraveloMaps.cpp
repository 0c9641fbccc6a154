#include "DraveloMaps.h"

#include <QtGlobal>

void initDraveloMaps()
{
    Q_INIT_RESOURCE(maps);
}
