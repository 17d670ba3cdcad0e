#pragma once

class QWidget;

// What kind of surface the program's windows get. A window that can compose OpenGL textures makes Qt
// load the OpenGL libraries and driver when it is first made (with a software renderer about 60 ms and
// 50 MB), and only the web pages need them: the program's windows are plain raster surfaces until the
// first web view is made. From then on OpenGL is loaded anyway, and new windows get the surface Qt
// would give them; a web view's host in a raster window made earlier becomes a native child window of
// its own that composes the view, so that the window around it is not made again.
class RasterWindows
{
public:
    // Windows made from now on are raster surfaces, until the first hostTextures.
    static void useForAllWindows();

    // `host` is about to hold a texture-based view (a web view). Windows made from now on can compose
    // textures; `host`'s window, if it is a raster window already made, keeps its surface and `host`
    // becomes a native child that can compose them (its ancestors stay alien).
    static void hostTextures(QWidget* host);
};
