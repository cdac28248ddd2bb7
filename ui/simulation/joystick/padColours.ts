export interface PadColours {
  /** Rim opposite the heading, centre, rim in the heading's direction. */
  outer: [string, string, string];
  disc: string;
  discShadow: string;
  cross: string;
  /** Inner to outer. */
  hovered: [string, string];
  chevron: string;
  chevronHovered: string;
  centre: string;
  centreBorder: string;
  dot: string;
  dotBorder: string;
  accent: string;
  /** The light theme's glow behind the dot: centre, at 60 %, rim. */
  dotGlow: [string, string, string] | null;
  /** The play/pause icon on the idle centre button. */
  icon: string;
  /** The icon on the accent background while auto-walk is on. */
  iconOnAccent: string;
}

export const DARK_PAD: PadColours = {
  outer: ['rgba(30,40,60,0.6)', 'rgba(40,55,80,0.7)', 'rgba(50,70,100,0.8)'],
  disc: '#1e2130',
  discShadow: 'rgba(0,0,0,0.3)',
  cross: 'rgba(255,255,255,0.08)',
  hovered: ['rgba(77,208,225,0.25)', 'rgba(38,198,218,0.45)'],
  chevron: 'rgba(255,255,255,0.35)',
  chevronHovered: '#4DD0E1',
  centre: '#2a2d3a',
  centreBorder: 'rgba(255,255,255,0.1)',
  dot: '#4DD0E1',
  dotBorder: '#1e2130',
  accent: '#4DD0E1',
  dotGlow: null,
  icon: '#4DD0E1',
  iconOnAccent: '#1e2130',
};

export const LIGHT_PAD: PadColours = {
  outer: ['rgba(225,245,254,0.6)', 'rgba(179,229,252,0.7)', 'rgba(129,212,250,0.8)'],
  disc: '#ffffff',
  discShadow: 'rgba(0,0,0,0.05)',
  cross: 'rgba(0,0,0,0.08)',
  hovered: ['rgba(66,165,245,0.3)', 'rgba(30,136,229,0.5)'],
  chevron: 'rgba(158,158,158,1)',
  chevronHovered: '#ffffff',
  centre: '#ffffff',
  centreBorder: 'rgba(189,189,189,1)',
  dot: '#2196F3',
  dotBorder: '#ffffff',
  accent: '#2196F3',
  dotGlow: ['rgba(77,208,225,0.4)', 'rgba(77,208,225,0.1)', 'rgba(77,208,225,0)'],
  icon: '#2196F3',
  iconOnAccent: '#ffffff',
};
