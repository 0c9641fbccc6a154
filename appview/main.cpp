/*
 * Program entry; startup and the event loop live in playerMain().
 */
#include "PlayerMain.h"

int main(int argc, char **argv)
{
    return playerMain(argc, argv);
}
