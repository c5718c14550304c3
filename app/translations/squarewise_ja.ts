<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>PrintedSize</name>
    <message>
        <source>%1 mm square, quiet zone included: %2 mm</source>
        <translation>%1 mm square, quiet zone included: %2 mm</translation>
    </message>
    <message>
        <source>%1 x %2 mm, quiet zone included: %3 x %4 mm</source>
        <translation>%1 x %2 mm, quiet zone included: %3 x %4 mm</translation>
    </message>
</context>
<context>
    <name>ReplacedCharacters</name>
    <message>
        <source>1 character not in code page %1 became &quot;?&quot;</source>
        <translation>1 character not in code page %1 became &quot;?&quot;</translation>
    </message>
    <message>
        <source>%1 characters not in code page %2 became &quot;?&quot;</source>
        <translation>%1 characters not in code page %2 became &quot;?&quot;</translation>
    </message>
</context>
<context>
    <name>TDataLineEdit</name>
    <message>
        <source>Line breaks show as ↵. Shift+Enter or Edit... opens the text in an editor of several lines.</source>
        <translation>Line breaks show as ↵. Shift+Enter or Edit... opens the text in an editor of several lines.</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Numeric mode</source>
        <translation>Numeric mode</translation>
    </message>
    <message>
        <source>Alpha-Numeric mode</source>
        <translation>Alpha-Numeric mode</translation>
    </message>
    <message>
        <source>8bit-Byte mode</source>
        <translation>8bit-Byte mode</translation>
    </message>
    <message>
        <source>Kanji mode</source>
        <translation>Kanji mode</translation>
    </message>
    <message>
        <source>Mixed mode</source>
        <translation>Mixed mode</translation>
    </message>
    <message>
        <source>&amp;Export File...</source>
        <translation>&amp;Export File...</translation>
    </message>
    <message>
        <source>Page Set&amp;up...</source>
        <translation>Page Set&amp;up...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Print...</translation>
    </message>
    <message>
        <source>Print Pre&amp;view...</source>
        <translation>Print Pre&amp;view...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>&amp;Set Data...</source>
        <translation>&amp;Set Data...</translation>
    </message>
    <message>
        <source>&amp;Information</source>
        <translation>&amp;Information</translation>
    </message>
    <message>
        <source>&amp;Manual</source>
        <translation>&amp;Manual</translation>
    </message>
    <message>
        <source>&amp;Version</source>
        <translation>&amp;Version</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;Configure</source>
        <translation>&amp;Configure</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Printed to &quot;%1&quot;</source>
        <translation>Printed to &quot;%1&quot;</translation>
    </message>
    <message>
        <source>The default settings are used.</source>
        <translation>The default settings are used.</translation>
    </message>
    <message>
        <source>Replace &quot;%1&quot; with the current settings?</source>
        <translation>Replace &quot;%1&quot; with the current settings?</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>The symbol holds &quot;?&quot; in place of these characters, as the 8-bit code page of this system cannot represent them.</source>
        <translation>The symbol holds &quot;?&quot; in place of these characters, as the 8-bit code page of this system cannot represent them.</translation>
    </message>
    <message>
        <source>There is no symbol to %1: the text has not been encoded. Choose the text with Configure &gt; Set Data...</source>
        <translation>There is no symbol to %1: the text has not been encoded. Choose the text with Configure &gt; Set Data...</translation>
    </message>
    <message>
        <source>at a multiplier of %1 the image has no pixels</source>
        <translation>at a multiplier of %1 the image has no pixels</translation>
    </message>
    <message>
        <source>at a multiplier of %1 the image would be larger than %2 pixels a side</source>
        <translation>at a multiplier of %1 the image would be larger than %2 pixels a side</translation>
    </message>
    <message>
        <source>There is no image to %1: %2. Choose a multiplier from 1 to %3 with Configure &gt; Set Data...</source>
        <translation>There is no image to %1: %2. Choose a multiplier from 1 to %3 with Configure &gt; Set Data...</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>copy</translation>
    </message>
    <message>
        <source>lack of memory</source>
        <translation>lack of memory</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>Page Setup</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Printed: %1 mm</source>
        <translation>Printed: %1 mm</translation>
    </message>
    <message>
        <source>Printed at %1 modules/inch: %2</source>
        <translation>Printed at %1 modules/inch: %2</translation>
    </message>
    <message>
        <source>export</source>
        <translation>export</translation>
    </message>
    <message>
        <source>Squarewise writes %1 files only, and &quot;%2&quot; is none of them.

Save the image as &quot;%3&quot;?</source>
        <translation>Squarewise writes %1 files only, and &quot;%2&quot; is none of them.

Save the image as &quot;%3&quot;?</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>&quot;%1&quot; already exists.

Replace it?</source>
        <translation>&quot;%1&quot; already exists.

Replace it?</translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>Configuration</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>&amp;Data :</source>
        <translation>&amp;Data :</translation>
    </message>
    <message>
        <source>&amp;Version</source>
        <translation>&amp;Version</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>EC &amp;Quality</source>
        <translation>EC &amp;Quality</translation>
    </message>
    <message>
        <source>&amp;Multiplier :</source>
        <translation>&amp;Multiplier :</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>C&amp;haracter set</source>
        <translation>C&amp;haracter set</translation>
    </message>
    <message>
        <source>System code page (%1)</source>
        <translation>System code page (%1)</translation>
    </message>
    <message>
        <source>UTF-8 with ECI (read right by phones)</source>
        <translation>UTF-8 with ECI (read right by phones)</translation>
    </message>
    <message>
        <source>&amp;Smallest symbol (mixed modes)</source>
        <translation>&amp;Smallest symbol (mixed modes)</translation>
    </message>
    <message>
        <source>1 character of the text is not in code page %1 and would go into the symbol as &quot;?&quot;.</source>
        <translation>1 character of the text is not in code page %1 and would go into the symbol as &quot;?&quot;.</translation>
    </message>
    <message>
        <source>%1 characters of the text are not in code page %2 and would go into the symbol as &quot;?&quot;.</source>
        <translation>%1 characters of the text are not in code page %2 and would go into the symbol as &quot;?&quot;.</translation>
    </message>
    <message>
        <source>UTF-8 with ECI holds every character, and phones read it right.</source>
        <translation>UTF-8 with ECI holds every character, and phones read it right.</translation>
    </message>
    <message>
        <source>&amp;Use UTF-8</source>
        <translation>&amp;Use UTF-8</translation>
    </message>
    <message>
        <source>&amp;Keep &quot;?&quot;</source>
        <translation>&amp;Keep &quot;?&quot;</translation>
    </message>
    <message>
        <source>The text cannot be converted to code page %1: this system has no converter for it.</source>
        <translation>The text cannot be converted to code page %1: this system has no converter for it.</translation>
    </message>
    <message>
        <source>A multiplier of %1 would make the image %2 x %2 pixels, larger than the %3 pixels a side that can be drawn. For this symbol the multiplier can be at most %4.</source>
        <translation>A multiplier of %1 would make the image %2 x %2 pixels, larger than the %3 pixels a side that can be drawn. For this symbol the multiplier can be at most %4.</translation>
    </message>
    <message>
        <source>The multiplier must be a whole number from %1 to %2; &apos;%3&apos; is not.</source>
        <translation>The multiplier must be a whole number from %1 to %2; &apos;%3&apos; is not.</translation>
    </message>
    <message>
        <source>The text needs version %1 at level %2; version %3 holds %4 of its %5 characters.</source>
        <translation>指定された型番ではデータが収まりません！
このデータには誤り訂正レベル%2で型番%1が必要です。型番%3に収まるのは%5文字のうち%4文字です。</translation>
    </message>
    <message>
        <source>The text does not fit version %1 at level %2, which holds %3 of its %4 characters.</source>
        <translation>指定された型番ではデータが収まりません！
型番%1・誤り訂正レベル%2に収まるのは%4文字のうち%3文字です。</translation>
    </message>
    <message>
        <source>The text is too long for a QR Code symbol: at level %1 the largest, version 40, holds %2 of its %3 characters.</source>
        <translation>指定されたデータは長すぎてQRコードでは表わせません！
誤り訂正レベル%1で最大の型番40に収まるのは%3文字のうち%2文字です。</translation>
    </message>
    <message>
        <source>&amp;Edit...</source>
        <translation>&amp;Edit...</translation>
    </message>
    <message>
        <source>Edit the text in an editor of several lines (Shift+Enter)</source>
        <translation>Edit the text in an editor of several lines (Shift+Enter)</translation>
    </message>
</context>
<context>
    <name>TForm3</name>
    <message>
        <source>Print</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>&amp;Module/inch :</source>
        <translation>&amp;Module/inch :</translation>
    </message>
    <message>
        <source>&amp;X [mm]</source>
        <translation>&amp;X [mm]</translation>
    </message>
    <message>
        <source>&amp;Y [mm]</source>
        <translation>&amp;Y [mm]</translation>
    </message>
    <message>
        <source>O&amp;ffset :</source>
        <translation>O&amp;ffset :</translation>
    </message>
    <message>
        <source>Print p&amp;osition</source>
        <translation>Print p&amp;osition</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Pre&amp;view...</source>
        <translation>Pre&amp;view...</translation>
    </message>
    <message>
        <source>Module/inch</source>
        <translation>Module/inch</translation>
    </message>
    <message>
        <source>X [mm]</source>
        <translation>X [mm]</translation>
    </message>
    <message>
        <source>Y [mm]</source>
        <translation>Y [mm]</translation>
    </message>
    <message>
        <source>%1 must be a number, such as %2 or %3.</source>
        <translation>入力は数値でなければなりません！
%1には%2や%3のような数値を入力してください。</translation>
    </message>
    <message>
        <source>&amp;Size [mm] :</source>
        <translation>&amp;Size [mm] :</translation>
    </message>
    <message>
        <source>The side of the printed symbol without its quiet zone, in millimetres; typing it sets the module density.</source>
        <translation>The side of the printed symbol without its quiet zone, in millimetres; typing it sets the module density.</translation>
    </message>
    <message>
        <source>Type the module density, or the size in millimetres.</source>
        <translation>Type the module density, or the size in millimetres.</translation>
    </message>
    <message>
        <source>The size must be a number of millimetres above 0, such as 30 or 25.5.</source>
        <translation>The size must be a number of millimetres above 0, such as 30 or 25.5.</translation>
    </message>
</context>
<context>
    <name>TForm4</name>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Squarewise

What it does
- Turns a text into a QR Code symbol and shows it in the window.
- Copies the symbol to the clipboard as an image.
- Saves the symbol as a BMP, PNG or SVG file.
- Prints the symbol at a chosen size and place on the page, with a print preview.

How to use it
(1) Choose Configure -&gt; Set Data... and set:
	a) Data: the text.
	b) Version: Auto for the smallest symbol that holds the text, or 1 to 40.
	c) EC Quality: the error correction level, L, M, Q or H (H recovers the most damage, L holds the most data).
	d) Multiplier: how many screen and image pixels a module takes.
	e) Character set: the system code page, or UTF-8 with ECI, which holds every character and which phones read right.
	f) Smallest symbol (mixed modes): segments of numeric, alphanumeric and byte mode (and Kanji mode in a Japanese code page) for the smallest symbol, in place of one mode for the whole text.
(2) Click OK: the symbol appears in the window. When characters of the text are not in the code page, you are asked first whether to use UTF-8 or to keep &quot;?&quot; in their place. When the text does not fit, the message says which version it needs.
(3) Use the symbol in any of these ways:
	- To copy it to the clipboard, choose Edit -&gt; Copy.
	- To save it as a file, choose File -&gt; Export File... and the BMP, PNG or SVG type. The file records the size it prints at, from Module/inch.
	- To print it, choose File -&gt; Print...: Module/inch sets its size, the nine buttons its place on the page, and Offset moves it by millimetres. Preview... and File -&gt; Print Preview... show the page first; File -&gt; Page Setup... chooses the printer and the paper.
(4) Configure -&gt; Information shows the version, the mode, the size, the score of each mask and the mask chosen.

Notes
The symbols are QR Code model 2 symbols of JIS X 0510:2018 (ISO/IEC 18004), versions 1 to 40.
(1) The data is always a text; binary data cannot be encoded.
(2) Unless Smallest symbol is chosen, one mode (numeric, alphanumeric or 8-bit byte) is chosen from the text and encodes all of it.
(3) Structured append (one text over several symbols) is not offered.
(4) The text and the settings are kept from one run to the next in Documents/Squarewise/config.txt.</source>
        <translation>Squarewise

■できること
・テキストデータをQRコードに変換して画面に表示します．
・作成したQRコードをクリップボードにコピーできます．
・作成したQRコードをBMPファイルに出力できます．
・作成したQRコードを印刷することができます．

■使い方
(1) Configure -&gt; Set Data...メニューで次の項目を指定します．
	a) テキストデータ
	b) Version（型番）
	c) ECQuality（誤り訂正能力）
	d) Multiplier（表示倍率，１モジュールを何ピクセルで表示するか）
(2) OKをクリックすると画面にQRコードが表示されます．
(3) 表示されたQRコードを次のいずれかの方法で利用できます．
	・クリップボードにコピーしたい場合はEdit -&gt; Copyメニューを選択します．
	・BMPファイルにしたい場合はFile -&gt; Export File...を選択します．
	・印刷したい場合はFile -&gt; Print...を選択します．

■補足
JIS X 0510 : 2018に準拠するように作成しましたが実際にはサブセットになっています．
(1) データを文字列として与える機能しか持っていないのでバイナリデータのQRコード化はできません．
(2) 文字モードは指定されたテキストデータから自動認識し，単一モードですべてのデータをコード化します．したがって文字モードを混在させる機能はありません．
(3) 文字モードとして漢字モードは使用しません．テキストデータ中に漢字が含まれる場合はシフトJISコードに変換して８ビットバイトモードで対応しています．（今のところ大体これで対応できるようです．）
(4) 構造的連接モード（ひとつのデータを複数のQRコードで表わすモード）は使用できません．
また，現時点で次の問題を含んでいます．
(1) マスク処理後の失点評価に関するJIS規格書の説明文が若干不明確なため，本プログラムの失点評価がJIS規格と異なる可能性があります．→引き続き調査中</translation>
    </message>
</context>
<context>
    <name>TForm5</name>
    <message>
        <source>About Squarewise</source>
        <translation>About Squarewise</translation>
    </message>
    <message>
        <source>QR-CODE pattern encoder</source>
        <translation>QR-CODE pattern encoder</translation>
    </message>
    <message>
        <source>© 2026 the Squarewise developers.
All rights reserved.</source>
        <translation>© 2026 the Squarewise developers.
All rights reserved.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>TForm6</name>
    <message>
        <source>QR-code information</source>
        <translation>QR-code information</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>TPrintJob</name>
    <message>
        <source>The symbol could not be printed: no printer and no output file is chosen. Choose one with File &gt; Page Setup...</source>
        <translation>The symbol could not be printed: no printer and no output file is chosen. Choose one with File &gt; Page Setup...</translation>
    </message>
    <message>
        <source>The symbol could not be printed: the file &quot;%1&quot; could not be written.</source>
        <translation>The symbol could not be printed: the file &quot;%1&quot; could not be written.</translation>
    </message>
    <message>
        <source>The symbol could not be printed: the printer &quot;%1&quot; did not take the job.</source>
        <translation>The symbol could not be printed: the printer &quot;%1&quot; did not take the job.</translation>
    </message>
    <message>
        <source>The printer reports no resolution (%1 x %2 dots per inch); choose another printer with File &gt; Page Setup...</source>
        <translation>The printer reports no resolution (%1 x %2 dots per inch); choose another printer with File &gt; Page Setup...</translation>
    </message>
    <message>
        <source>The module density must be greater than 0 modules per inch.</source>
        <translation>The module density must be greater than 0 modules per inch.</translation>
    </message>
    <message>
        <source>At %1 modules per inch a module would be smaller than one dot of the printer (%2 x %3 dots per inch). The module density can be at most %4.</source>
        <translation>At %1 modules per inch a module would be smaller than one dot of the printer (%2 x %3 dots per inch). The module density can be at most %4.</translation>
    </message>
    <message>
        <source>The symbol would lie too far beyond the page for the printer (module density %1, offset %2 mm, %3 mm). Use a higher module density or smaller offsets.</source>
        <translation>The symbol would lie too far beyond the page for the printer (module density %1, offset %2 mm, %3 mm). Use a higher module density or smaller offsets.</translation>
    </message>
    <message>
        <source>left</source>
        <translation>left</translation>
    </message>
    <message>
        <source>top</source>
        <translation>top</translation>
    </message>
    <message>
        <source>right</source>
        <translation>right</translation>
    </message>
    <message>
        <source>bottom</source>
        <translation>bottom</translation>
    </message>
    <message>
        <source>The symbol would be cut by %1 mm at the %2 edge of the page.</source>
        <translation>The symbol would be cut by %1 mm at the %2 edge of the page.</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 and %2</translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>The symbol would be cut by up to %1 mm at the %2 edges of the page.</source>
        <translation>The symbol would be cut by up to %1 mm at the %2 edges of the page.</translation>
    </message>
    <message>
        <source>Change the module density, the position or the offsets, or print anyway?</source>
        <translation>Change the module density, the position or the offsets, or print anyway?</translation>
    </message>
    <message>
        <source>&amp;Print anyway</source>
        <translation>&amp;Print anyway</translation>
    </message>
    <message>
        <source>&amp;Go back</source>
        <translation>&amp;Go back</translation>
    </message>
    <message>
        <source>&quot;%1&quot; already exists.

Replace it with the printed page?</source>
        <translation>&quot;%1&quot; already exists.

Replace it with the printed page?</translation>
    </message>
    <message>
        <source>Print Preview</source>
        <translation>Print Preview</translation>
    </message>
</context>
<context>
    <name>TSettingsFile</name>
    <message>
        <source>it is a folder, not a file</source>
        <translation>it is a folder, not a file</translation>
    </message>
    <message>
        <source>it is a named pipe, not a file</source>
        <translation>it is a named pipe, not a file</translation>
    </message>
    <message>
        <source>it is a device, not a file</source>
        <translation>it is a device, not a file</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>it is larger than the %1 bytes a settings file can have</source>
        <translation>it is larger than the %1 bytes a settings file can have</translation>
    </message>
    <message>
        <source>The settings file &quot;%1&quot; cannot be read: %2.</source>
        <translation>The settings file &quot;%1&quot; cannot be read: %2.</translation>
    </message>
    <message>
        <source>its folder cannot be created</source>
        <translation>its folder cannot be created</translation>
    </message>
    <message>
        <source>The settings file &quot;%1&quot; cannot be written: %2.</source>
        <translation>The settings file &quot;%1&quot; cannot be written: %2.</translation>
    </message>
</context>
<context>
    <name>TSymbolPreview</name>
    <message>
        <source>Version %1: %2 x %2 modules</source>
        <translation>Version %1: %2 x %2 modules</translation>
    </message>
    <message>
        <source>No &quot;?&quot;</source>
        <translation>No &quot;?&quot;</translation>
    </message>
    <message>
        <source>1 character as &quot;?&quot;</source>
        <translation>1 character as &quot;?&quot;</translation>
    </message>
    <message>
        <source>%1 characters as &quot;?&quot;</source>
        <translation>%1 characters as &quot;?&quot;</translation>
    </message>
    <message>
        <source>The text needs version %1 at level %2</source>
        <translation>The text needs version %1 at level %2</translation>
    </message>
    <message>
        <source>The text does not fit version %1</source>
        <translation>The text does not fit version %1</translation>
    </message>
    <message>
        <source>The text is too long for any version at level %1</source>
        <translation>The text is too long for any version at level %1</translation>
    </message>
    <message>
        <source>No symbol (code page %1)</source>
        <translation>No symbol (code page %1)</translation>
    </message>
</context>
<context>
    <name>TTextEditForm</name>
    <message>
        <source>Edit Data</source>
        <translation>Edit Data</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Ctrl+Enter</source>
        <translation>Ctrl+Enter</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>in UTF-8</source>
        <translation>in UTF-8</translation>
    </message>
    <message>
        <source>in code page %1</source>
        <translation>in code page %1</translation>
    </message>
    <message>
        <source>1 character</source>
        <translation>1 character</translation>
    </message>
    <message>
        <source>%1 characters</source>
        <translation>%1 characters</translation>
    </message>
    <message>
        <source>no converter for code page %1</source>
        <translation>no converter for code page %1</translation>
    </message>
    <message>
        <source>1 byte %1</source>
        <translation>1 byte %1</translation>
    </message>
    <message>
        <source>%1 bytes %2</source>
        <translation>%1 bytes %2</translation>
    </message>
    <message>
        <source>%1 not in the code page (sent as &quot;?&quot;)</source>
        <translation>%1 not in the code page (sent as &quot;?&quot;)</translation>
    </message>
</context>
<context>
    <name>VersionInfo</name>
    <message>
        <source>Version %1.%2.%3.%4</source>
        <translation>Version %1.%2.%3.%4</translation>
    </message>
</context>
</TS>
