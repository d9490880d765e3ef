#!/usr/bin/env python3
"""The same window in Tk, as a yardstick for the start-up benchmark."""
import tkinter as tk

LISHU_15 = ("AR PL UKai CN", -20)
LISHU_12_ITALIC = ("AR PL UKai CN", -16, "italic")
SONG_12 = ("AR PL UMing CN", -16)

root = tk.Tk()
root.title("Tolvane工具")
root.geometry("400x116")
root.resizable(False, False)
for widget, x, y, width, height in (
    (tk.Label(root, text="增益 in 倍数", font=LISHU_15), 16, 16, 129, 25),
    (tk.Entry(root, font=SONG_12), 144, 16, 161, 25),
    (tk.Button(root, text="转换"), 312, 16, 73, 25),
    (tk.Label(root, text="增益 in dB", font=LISHU_15), 16, 48, 121, 17),
    (tk.Entry(root, font=SONG_12), 144, 48, 161, 25),
    (tk.Button(root, text="转换"), 312, 48, 73, 25),
    (tk.Button(root, text="清除"), 312, 80, 73, 25),
    (tk.Label(root, text="dB = 20·lg(倍数)", font=LISHU_12_ITALIC), 128, 88, 177, 17),
):
    widget.place(x=x, y=y, width=width, height=height)
root.mainloop()
