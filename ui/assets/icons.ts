// The UI's icons, one module each: importing lucide-react's index would make the
// development server load every icon it has.

export { default as Check } from 'lucide-react/icons/check';
export { default as ChevronRight } from 'lucide-react/icons/chevron-right';
export { default as CircleCheck } from 'lucide-react/icons/circle-check';
export { default as CircleX } from 'lucide-react/icons/circle-x';
export { default as Crosshair } from 'lucide-react/icons/crosshair';
export { default as Download } from 'lucide-react/icons/download';
export { default as ExternalLink } from 'lucide-react/icons/external-link';
export { default as Globe } from 'lucide-react/icons/globe';
export { default as Info } from 'lucide-react/icons/info';
export { default as MapPin } from 'lucide-react/icons/map-pin';
export { default as Menu } from 'lucide-react/icons/menu';
export { default as MessageSquareWarning } from 'lucide-react/icons/message-square-warning';
export { default as Minus } from 'lucide-react/icons/minus';
export { default as Monitor } from 'lucide-react/icons/monitor';
export { default as Moon } from 'lucide-react/icons/moon';
export { default as Move } from 'lucide-react/icons/move';
export { default as Plus } from 'lucide-react/icons/plus';
export { default as RefreshCw } from 'lucide-react/icons/refresh-cw';
export { default as Route } from 'lucide-react/icons/route';
export { default as Settings } from 'lucide-react/icons/settings';
export { default as Spline } from 'lucide-react/icons/spline';
export { default as Sun } from 'lucide-react/icons/sun';
export { default as Waypoints } from 'lucide-react/icons/waypoints';
export { default as X } from 'lucide-react/icons/x';
