<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Dialog</name>
    <message>
        <source>关于 Tessvan</source>
        <translation>About Tessvan</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>游戏设定</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>初始颜色</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>难度系数</source>
        <translation>Difficulty</translation>
    </message>
    <message>
        <source>Very Easy</source>
        <translation>Very Easy</translation>
    </message>
    <message>
        <source>Easy</source>
        <translation>Easy</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Hard</source>
        <translation>Hard</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>Framework</name>
    <message>
        <source>另存为</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>无法打开文档：</source>
        <translation>Cannot open the document: </translation>
    </message>
    <message>
        <source>无法保存文档：</source>
        <translation>Cannot save the document: </translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>游戏(&amp;G)</source>
        <translation>&amp;Game</translation>
    </message>
    <message>
        <source>新游戏(&amp;N)	Ctrl+N</source>
        <translation>&amp;New Game	Ctrl+N</translation>
    </message>
    <message>
        <source>结束游戏(&amp;O)	Ctrl+O</source>
        <translation>&amp;End Game	Ctrl+O</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>设定(&amp;O)</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>游戏设定</source>
        <translation>&amp;Game Settings...</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>关于 Tessvan(&amp;A)...</source>
        <translation>&amp;About Tessvan...</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>Miss level file!
.lev 文件丢失！</source>
        <translation>A level file is missing!
The game needs level/1.lev to start.</translation>
    </message>
    <message>
        <source>creat DIRECTDRAW error</source>
        <translation>Cannot create the display (DirectDraw).</translation>
    </message>
    <message>
        <source>creat PRIMARYSURFACE error</source>
        <translation>Cannot create the display&apos;s window surface.</translation>
    </message>
    <message>
        <source>creat BACK_BACKUP SURFACE error</source>
        <translation>Cannot create the surface of the board.</translation>
    </message>
    <message>
        <source>creat BACKSURFACE error</source>
        <translation>Cannot create the surface the frames are drawn in.</translation>
    </message>
    <message>
        <source>Creat SURFACE with Bitmap error</source>
        <translation>Cannot create the surface of a picture.</translation>
    </message>
    <message>
        <source>Invalid surface or bitmap in DDBmapToSurf</source>
        <translation>Cannot copy a picture: no surface or no bitmap.</translation>
    </message>
    <message>
        <source>CreateCompatibleDC() failed in DDBmapToSurf</source>
        <translation>Cannot copy a picture: no memory device context.</translation>
    </message>
    <message>
        <source>GetDC() failed in DDBmapToSurf</source>
        <translation>Cannot copy a picture: the surface&apos;s device context is not available.</translation>
    </message>
    <message>
        <source>BitBlt() failed in DDBmapToSurf</source>
        <translation>Cannot copy a picture onto its surface.</translation>
    </message>
    <message>
        <source>JPEG Fatal Error</source>
        <translation>Background Picture: Fatal Error</translation>
    </message>
    <message>
        <source>JPEG Error</source>
        <translation>Background Picture: Error</translation>
    </message>
    <message>
        <source>JpegFile :
Out of memory</source>
        <translation>Background picture:
Out of memory.</translation>
    </message>
</context>
<context>
    <name>Text</name>
    <message>
        <source>Tessvan 1.0 版</source>
        <translation>Tessvan 1.0</translation>
    </message>
    <message>
        <source>Linux 版：Tessvan 小组移植</source>
        <translation>Linux version by the Tessvan team</translation>
    </message>
    <message>
        <source>吃满10颗过关，30颗加一条生命</source>
        <translation>10 balls pass a level, 30 give a life</translation>
    </message>
    <message>
        <source>Scores</source>
        <translation>Scores</translation>
    </message>
    <message>
        <source>恭喜你通过第%3d关，您的总分是%3d颗</source>
        <translation>Level %d passed! Score: %d balls</translation>
    </message>
    <message>
        <source>欢迎进入第%3d关</source>
        <translation>Welcome to level %d!</translation>
    </message>
    <message>
        <source>恭喜你通过全程，您的总分是%3d颗</source>
        <translation>All levels passed! Score: %d balls</translation>
    </message>
    <message>
        <source>你可以尝试更高的难度，如需要更多的关卡，请联系作者。</source>
        <translation>Try a faster speed. More levels: ask us!</translation>
    </message>
    <message>
        <source>你通过了第%3d关，您的总分是%3d颗</source>
        <translation>Levels passed: %d. Score: %d balls</translation>
    </message>
    <message>
        <source>GAME OVER</source>
        <translation>GAME OVER</translation>
    </message>
</context>
</TS>
