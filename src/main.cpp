// Program entry: registers the resources and hands over to the framework.
#include "Tessvan.h"
#include "res/Tessvan_rc.h"

int main(int argc, char** argv)
{
    AfxSetResources(TessvanResources());
    // The application object lives in Tessvan.cpp; naming it here links it in.
    if (AfxGetApp() != &theApp)
        return 1;
    return AfxWinMain(argc, argv);
}
