/*
 * Registers each compiled-in resource bundle whose build flag is defined.
 */
#include "DraveloResources.h"

#include <QtGlobal>

void initDraveloResources()
{
#ifdef DRAVELO_HAVE_IMAGES
    Q_INIT_RESOURCE(images);
#endif
#ifdef DRAVELO_HAVE_TRANSLATIONS
    Q_INIT_RESOURCE(translate);
#endif
}
