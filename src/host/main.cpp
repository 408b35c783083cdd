// quillet: the program the user starts.
#include "host/host.h"

int main(int argc, char** argv) { return host::runHost(argc, argv); }
