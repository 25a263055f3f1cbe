// Program entry: registers the resources and hands over to the framework.
#include "platform/afx.h"
#include "res/Tessvan_rc.h"

int main(int argc, char** argv)
{
    AfxSetResources(TessvanResources());
    return AfxWinMain(argc, argv);
}
