// Property panels: the handlers live by area in VOZErod_panel*.cpp.
