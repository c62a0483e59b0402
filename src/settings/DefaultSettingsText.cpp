// The compiled-in copy of resources/default-settings.cfg. The two must stay
// byte-identical (DefaultSettingsTest compares them): after editing the
// resource file, paste its whole text between the delimiters below.
#include "settings/DefaultSettings.h"

namespace vantra {

// Returns the text that ParseBuiltIn passes to ConfigFile::Parse. Its three header lines equal
// kHeader and are skipped as comments. Every later line is number, name, flag word 0 and value,
// separated by literal tabs, for numbers 1 to 359, so the built-in table has count 360. Unnamed
// numbers such as 15 keep their place with an empty name and value. Font groups take nine numbers
// each, starting at 16, 25, 34, 43, 52, 61, 70 and 79. The ninth entry of the group at 70 is 78,
// UserChipText, so SetSettingFont there sets bit 15 of 78. In setting 88, bits 0 to 11 of 16484
// hold 100.
std::string_view BuiltInDefaultSettingsText() {
    static constexpr std::string_view kText = R"vantra-defaults(# Vantra3 configuration: the numbered settings.
# One setting a line: number<TAB>name<TAB>flags<TAB>value.
# In names and values \\ is a backslash, \t a tab, \n a line feed, \r a carriage return.
1	PlayWhileComposing	0	1
2	ContinuePlaying	0	0
3	RecentTunesAtStart	0	0
4	ScrollWhilePlaying	0	1
5	AbcExtensions	0	0
6	AmericanNoteNames	0	0
7	BouncingNoteColour	0	255
8	HighlightBeatColour	0	16711680
9	ModifiedPositionColour	0	128
10	AbcWarning	0	1
11	AutoAdvance	0	1
12	EmbellishmentGroup	0	1
13	FontPreviews	0	1
14	MirrorMargins	0	0
15		0	
16	TitleFont.Face	0	Times New Roman
17	TitleFont.Size	0	18
18	TitleFont.Weight	0	800
19	TitleFont.Italic	0	0
20	TitleFont.Underline	0	0
21	TitleFont.Strikeout	0	0
22	TitleFont.Colour	0	0
23	TitleFont.Alignment	0	1
24	TitleFont.Extra	0	
25	CategoryFont.Face	0	Times New Roman
26	CategoryFont.Size	0	11
27	CategoryFont.Weight	0	500
28	CategoryFont.Italic	0	1
29	CategoryFont.Underline	0	0
30	CategoryFont.Strikeout	0	0
31	CategoryFont.Colour	0	0
32	CategoryFont.Alignment	0	0
33	CategoryFont.Extra	0	
34	ComposerFont.Face	0	Times New Roman
35	ComposerFont.Size	0	11
36	ComposerFont.Weight	0	500
37	ComposerFont.Italic	0	1
38	ComposerFont.Underline	0	0
39	ComposerFont.Strikeout	0	0
40	ComposerFont.Colour	0	0
41	ComposerFont.Alignment	0	2
42	ComposerFont.Extra	0	
43	AnnotationFont.Face	0	Arial
44	AnnotationFont.Size	0	9
45	AnnotationFont.Weight	0	500
46	AnnotationFont.Italic	0	0
47	AnnotationFont.Underline	0	0
48	AnnotationFont.Strikeout	0	0
49	AnnotationFont.Colour	0	0
50	AnnotationFont.Alignment	0	0
51	AnnotationFont.Extra	0	
52	ChordFont.Face	0	Arial
53	ChordFont.Size	0	10
54	ChordFont.Weight	0	800
55	ChordFont.Italic	0	0
56	ChordFont.Underline	0	0
57	ChordFont.Strikeout	0	0
58	ChordFont.Colour	0	0
59	ChordFont.Alignment	0	0
60	ChordFont.Extra	0	
61	HeaderFont.Face	0	Arial
62	HeaderFont.Size	0	9
63	HeaderFont.Weight	0	500
64	HeaderFont.Italic	0	0
65	HeaderFont.Underline	0	0
66	HeaderFont.Strikeout	0	0
67	HeaderFont.Colour	0	0
68	HeaderFont.Alignment	0	0
69	HeaderFont.Extra	0	
70	FooterFont.Face	0	Arial
71	FooterFont.Size	0	9
72	FooterFont.Weight	0	500
73	FooterFont.Italic	0	0
74	FooterFont.Underline	0	0
75	FooterFont.Strikeout	0	0
76	FooterFont.Colour	0	0
77	FooterFont.Alignment	0	0
78	UserChipText	0	
79	StaffFont.Face	0	VantraSymbols
80	StaffFont.Size	0	20
81	StaffFont.Weight	0	500
82	StaffFont.Italic	0	0
83	StaffFont.Underline	0	0
84	StaffFont.Strikeout	0	0
85	StaffFont.Colour	0	0
86	StaffFont.PlainTails	0	0
87	StaffFont.Extra	0	
88	DisplayScale	0	16484
89	TopMargin	0	15
90	InsideMargin	0	15
91	BottomMargin	0	15
92	OutsideMargin	0	15
93	LineSpace	0	250.000000
94	BarsPerNewLine	0	4
95	VariationLineAlign	0	2
96	KeySignature	0	2
97	ShowKeySignature	0	1
98	ShowCAndFSharp	0	0
99	FormatFlags	0	0
100	RememberShapeModifier	0	0
101	AlternateSelection	0	0
102		0	
103	TimeSignature	0	2/4
104	TimeSignatureList	0	C|¸C ¸2/2¸2/4¸3/4¸4/4¸5/4¸3/8¸6/8¸9/8¸12/8¸Add new
105	Option105	0	0
106	PlayGroupsAsParts	0	1
107	OutputDevice	0	0
108	GraceOpenness	0	0
109	PointingEmphasis	0	0
110	BeatEmphasis	0	50
111	DefaultSample	0	0
112	Tempo	0	80
113	DoublingTempo	0	0
114		0	
115	LeadInBeats	0	2
116	GraceByTempo	0	0
117	StrictTempo	0	1
118	GraceValue	0	40
119	GraceValue1	0	30
120	GraceValue2	0	35
121	GraceValue3	0	40
122	GraceValue4	0	45
123	GraceValue5	0	50
124	GraceValue6	0	55
125	GraceValue7	0	60
126	GraceValue8	0	80
127	GraceValue9	0	100
128		0	
129	TooltipDelay	0	500
130	ClassicTooltips	0	0
131	MenuStyle	0	2
132	TitleSheetPage	0	0
133		0	
134		0	
135		0	
136		0	
137		0	
138		0	
139		0	
140		0	
141		0	
142		0	
143		0	
144		0	
145		0	
146		0	
147		0	
148		0	
149		0	
150		0	
151		0	
152		0	
153		0	
154		0	
155		0	
156		0	
157		0	
158		0	
159		0	
160		0	
161		0	
162		0	
163		0	
164		0	
165		0	
166		0	
167	HeaderFooterSheetPage	0	0
168	HeadingListFirst	0	(none)
169	HeaderList1	0	&[Title]¸¸
170	HeaderList2	0	¸&[Title]¸
171	HeaderList3	0	&[Title]¸¸Page &[Page]
172	HeaderList4	0	¸¸Page &[Page] of &[Pages]
173	HeaderList5	0	&[Date]¸&[Title]¸Page &[Page]
174	HeaderList6	0	&[File]¸¸&[Date]
175	HeaderList7	0	
176	FooterList1	0	¸Page &[Page]¸
177	FooterList2	0	¸Page &[Page] of &[Pages]¸
178	FooterList3	0	¸¸Page &[Page]
179	FooterList4	0	&[File]¸¸Page &[Page]
180	FooterList5	0	&[Date] &[Time]¸¸Page &[Page] of &[Pages]
181	FooterList6	0	¸&[Title]¸
182	FooterList7	0	
183	HeaderText	0	
184	FooterText	0	¸Page &[Page] of &[Pages]¸
185		0	
186	NoBeamHandles	0	0
187	NoStaffBarHandles	0	0
188	NotationsText	0	
189	IntegrityMode	0	0
190	StaffSheetPage	0	0
191		0	
192		0	
193		0	
194		0	
195		0	
196		0	
197		0	
198		0	
199		0	
200		0	
201		0	
202		0	
203		0	
204		0	
205		0	
206		0	
207		0	
208		0	
209		0	
210		0	
211		0	
212		0	
213		0	
214		0	
215		0	
216		0	
217		0	
218		0	
219		0	
220		0	
221		0	
222		0	
223		0	
224		0	
225		0	
226		0	
227		0	
228		0	
229		0	
230		0	
231		0	
232		0	
233		0	
234		0	
235		0	
236		0	
237		0	
238		0	
239		0	
240		0	
241		0	
242		0	
243		0	
244		0	
245		0	
246		0	
247	BarSheetPage	0	0
248		0	
249		0	
250		0	
251		0	
252		0	
253		0	
254		0	
255		0	
256		0	
257		0	
258		0	
259		0	
260		0	
261		0	
262		0	
263		0	
264		0	
265	MinSpaceAbove	0	0.000000
266	LoadLastProject	0	0
267	NoteSheetPage	0	0
268		0	
269		0	
270		0	
271		0	
272		0	
273		0	
274		0	
275		0	
276		0	
277		0	
278		0	
279		0	
280		0	
281		0	
282		0	
283		0	
284		0	
285		0	
286		0	
287		0	
288		0	
289		0	
290		0	
291		0	
292		0	
293		0	
294		0	
295		0	
296	Metronome	0	0
297	MetronomeSample	0	0
298	ShadeSelection	0	1
299	SecondKeyDelay	0	500
300		0	
301		0	
302		0	
303		0	
304		0	
305	MainWindowRect	0	
306	MainWindowState	0	-1
307	ChildMaximised	0	1
308	SoundPanelPosition	0	
309	DronesVolume	0	70
310	SecondsVolume	0	80
311	InstrumentPanelPosition	0	
312	CollectionFramePlacement	0	
313	DialogPlacement	0	
314	PreferencesPage	0	0
315	TreePaneWidth	0	150
316	MdiTabs	0	1
317	MelodyVolume	0	100
318	UpdateCheck	0	0
319		0	
320	FunctionButton0	0	
321	FunctionButton1	0	
322	FunctionButton2	0	
323	FunctionButton3	0	
324	FunctionButton4	0	
325	FunctionButton5	0	
326	FunctionButton6	0	
327	FunctionButton7	0	
328	FunctionButton8	0	
329	FunctionButton9	0	
330	FunctionButtonShift0	0	
331	FunctionButtonShift1	0	
332	FunctionButtonShift2	0	
333	FunctionButtonShift3	0	
334	FunctionButtonShift4	0	
335	FunctionButtonShift5	0	
336	FunctionButtonShift6	0	
337	FunctionButtonShift7	0	
338	FunctionButtonShift8	0	
339	FunctionButtonShift9	0	
340	FunctionButtonCtrl0	0	
341	FunctionButtonCtrl1	0	
342	FunctionButtonCtrl2	0	
343	FunctionButtonCtrl3	0	
344	FunctionButtonCtrl4	0	
345	FunctionButtonCtrl5	0	
346	FunctionButtonCtrl6	0	
347	FunctionButtonCtrl7	0	
348	FunctionButtonCtrl8	0	
349	FunctionButtonCtrl9	0	
350	FunctionButtonAlt0	0	
351	FunctionButtonAlt1	0	
352	FunctionButtonAlt2	0	
353	FunctionButtonAlt3	0	
354	FunctionButtonAlt4	0	
355	FunctionButtonAlt5	0	
356	FunctionButtonAlt6	0	
357	FunctionButtonAlt7	0	
358	FunctionButtonAlt8	0	
359	FunctionButtonAlt9	0	
)vantra-defaults";
    // kText is a static constexpr view of a string literal, so the returned view stays valid for
    // the whole program, whenever BuiltInDefaultSettings first parses it. The delimiter lets the
    // text contain parentheses and quotes without ending the literal. Setting 104 holds a "|", so
    // SetSettingInt or SetSettingFloat would keep the part from the bar on when rewriting it.
    // Settings 93 and 265 are written with six decimals.
    return kText;
}

}  // namespace vantra
