// One header, included as a file of a window's layer would include it (HEADER is given on the
// compiler's command line): the layer checks compile it with that layer's include directories.
#include HEADER
