#pragma once

// Registers the compiled-in images and translations. Resources in a static
// library are not registered on their own: every program calls this once,
// after the application object exists and before it loads an image.
void initDraveloResources();
